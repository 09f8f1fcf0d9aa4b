#include "GroupEdits.h"

namespace varnoleth {

void AddGroupLike(GroupTable &table, const std::string &name, std::uint32_t like)
{
    table.AddGroup(name);
    if (!table.InRange(like))
        return;
    const std::uint32_t added = table.GroupCount - 1;
    TGroup &copy = table.Groups[added];
    const TGroup &model = table.Groups[like];
    copy.ObjectDestruction = model.ObjectDestruction;
    copy.MissionSuccess = model.MissionSuccess;
    copy.MissionFailure = model.MissionFailure;
    copy.MissionAbortion = model.MissionAbortion;
    for (std::uint32_t j = 0; j < added; ++j) {
        if (j == like)
            continue; // the pair between the two stays 0, as AddGroup left it
        copy.Empathy[j] = model.Empathy[j];
        table.Groups[j].Empathy[added] = table.Groups[j].Empathy[like];
    }
}

std::string RenameGroup(GroupTable &table, std::uint32_t group, const std::string &name)
{
    if (!table.InRange(group))
        return std::string();
    std::string old = std::move(table.Groups[group].Name);
    table.Groups[group].Name = name;
    return old;
}

} // namespace varnoleth
