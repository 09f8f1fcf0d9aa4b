#include "FileStructure.h"
#include "TextFile.h"

#include <vector>

namespace varnoleth {

std::string EmpathyText(const GroupTable &table)
{
    std::vector<std::uint32_t> named;
    for (std::uint32_t i = 0; i < table.GroupCount; ++i) {
        if (!table.Groups[i].Name.empty())
            named.push_back(i);
    }
    if (named.empty())
        return {};

    // The start of each rate line towards a group, built once per group.
    std::vector<std::string> ratePrefix(table.GroupCount);
    std::size_t prefixBytes = 0;
    for (std::uint32_t j : named) {
        ratePrefix[j] = "empathy_rate = " + table.Groups[j].Name + ", ";
        prefixBytes += ratePrefix[j].size();
    }

    // A close estimate of the size, so the text is built without reallocating:
    // rate values average well under ten characters.
    constexpr std::size_t valueAndLineEnd = 10;
    constexpr std::size_t sectionStart = 180;
    const std::size_t m = named.size();
    std::string out;
    out.reserve(m * (sectionStart + prefixBytes + (m - 1) * valueAndLineEnd));

    for (std::uint32_t i : named) {
        const TGroup &group = table.Groups[i];
        out += "[RepChangeEffects]\r\ngroup = ";
        out += group.Name;
        out += "\r\nevent = object_destruction, ";
        AppendValueText(out, group.ObjectDestruction);
        out += "\r\nevent = random_mission_success, ";
        AppendValueText(out, group.MissionSuccess);
        out += "\r\nevent = random_mission_failure, ";
        AppendValueText(out, group.MissionFailure);
        out += "\r\nevent = random_mission_abortion, ";
        AppendValueText(out, group.MissionAbortion);
        out += "\r\n";
        for (std::uint32_t j : named) {
            if (j == i)
                continue;
            out += ratePrefix[j];
            AppendValueText(out, group.Empathy[j]);
            out += "\r\n";
        }
    }
    return out;
}

void SaveEmpathyFile(const std::string &path, const GroupTable &table)
{
    ReplaceFileAtomically(path, EmpathyText(table));
}

void SaveEmpathyFile(const std::string &path) { SaveEmpathyFile(path, Table()); }

} // namespace varnoleth
