#include "GroupNames.h"

#include "base/CodePage.h"

namespace varnoleth {

std::string CleanGroupName(std::string_view typed)
{
    // Characters up to 32 are single bytes in UTF-8, and no byte of a longer
    // character is one, so trimming bytes trims characters.
    while (!typed.empty() && static_cast<unsigned char>(typed.front()) <= 32)
        typed.remove_prefix(1);
    while (!typed.empty() && static_cast<unsigned char>(typed.back()) <= 32)
        typed.remove_suffix(1);
    std::string name = Utf8ToCp1252(typed);
    for (char &c : name) {
        const bool keep = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!keep)
            c = '_';
    }
    return name;
}

bool NameTaken(const GroupTable &table, std::string_view name)
{
    return FindGroupsNamed(table, name).first.has_value();
}

VettedName VetName(const GroupTable &table, std::string_view typed)
{
    VettedName vetted;
    vetted.name = CleanGroupName(typed);
    vetted.verdict = vetted.name.empty()            ? NameVerdict::Empty
                     : NameTaken(table, vetted.name) ? NameVerdict::Taken
                                                     : NameVerdict::Free;
    return vetted;
}

GroupsNamed FindGroupsNamed(const GroupTable &table, std::string_view name)
{
    GroupsNamed found;
    if (name.empty())
        return found;
    for (std::uint32_t i = 0; i < table.GroupCount; ++i) {
        if (table.Groups[i].Name == name) {
            if (!found.first)
                found.first = i;
            ++found.count;
        }
    }
    return found;
}

} // namespace varnoleth
