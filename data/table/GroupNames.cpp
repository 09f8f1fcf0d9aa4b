#include "GroupNames.h"

#include "base/CodePage.h"

#include <unordered_map>
#include <unordered_set>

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

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The name with its letters A to Z lowered: one key for every way of writing
// it in other case.
std::string Folded(std::string_view name)
{
    std::string folded(name);
    for (char &c : folded)
        c = LowerAscii(c);
    return folded;
}

} // namespace

bool SameButCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

std::optional<std::uint32_t> GroupTakingName(const GroupTable &table, std::string_view name,
                                             std::optional<std::uint32_t> renaming)
{
    if (name.empty())
        return std::nullopt;
    for (std::uint32_t i = 0; i < table.GroupCount; ++i) {
        const std::string &other = table.Groups[i].Name;
        if (!SameButCase(other, name))
            continue;
        if (renaming && *renaming == i && other != name)
            continue; // the group's own name in another case: a change of case
        return i;
    }
    return std::nullopt;
}

bool NameTaken(const GroupTable &table, std::string_view name, std::optional<std::uint32_t> renaming)
{
    return GroupTakingName(table, name, renaming).has_value();
}

VettedName VetName(const GroupTable &table, std::string_view typed, std::optional<std::uint32_t> renaming)
{
    VettedName vetted;
    vetted.name = CleanGroupName(typed);
    if (vetted.name.empty())
        return vetted;
    vetted.takenBy = GroupTakingName(table, vetted.name, renaming);
    vetted.verdict = vetted.takenBy ? NameVerdict::Taken : NameVerdict::Free;
    return vetted;
}

std::vector<CaseTwin> CaseTwins(const std::vector<std::string_view> &names)
{
    std::vector<CaseTwin> twins;
    std::unordered_map<std::string, std::uint32_t> firstOfFolded;
    std::unordered_set<std::string_view> seen;
    for (std::uint32_t j = 0; j < names.size(); ++j) {
        const std::string_view name = names[j];
        // An unnamed group bears no name; a repeat of a name as it is pairs
        // with nothing new.
        if (name.empty() || !seen.insert(name).second)
            continue;
        const auto [first, added] = firstOfFolded.emplace(Folded(name), j);
        if (!added)
            twins.push_back({j, first->second});
    }
    return twins;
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
