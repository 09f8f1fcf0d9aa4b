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
    // A character beyond ASCII becomes one "_" for each byte it takes in the
    // system's code page: none of its bytes is a letter of the name, not even
    // a second byte that equals an ASCII letter (there are such in 932 and 936).
    std::string name;
    name.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size();) {
        char32_t cp = 0;
        const std::size_t n = Utf8Sequence(typed, i, cp);
        if (n == 1) {
            const char c = typed[i];
            const bool keep = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
            name += keep ? c : '_';
        } else {
            name.append(n == 0 ? 1 : SystemBytesOf(cp), '_'); // a malformed byte counts as a character
        }
        i += n == 0 ? 1 : n;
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
