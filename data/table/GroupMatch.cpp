#include "GroupMatch.h"

#include "numbers/NumberText.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string_view>

namespace varnoleth {

NamedGroups::NamedGroups(const GroupTable &table)
{
    std::map<std::string, std::uint32_t> seen;
    indexes = NamedGroupIndexes(table);
    keys.reserve(indexes.size());
    for (std::uint32_t i : indexes) {
        const std::string &name = table.Groups[i].Name;
        keys.push_back(GroupKey{name, ++seen[name]});
    }
}

std::vector<std::uint32_t> MatchGroups(const NamedGroups &a, const NamedGroups &b)
{
    std::map<GroupKey, std::uint32_t> positionInB;
    for (std::size_t p = 0; p < b.Size(); ++p)
        positionInB.emplace(b.keys[p], static_cast<std::uint32_t>(p));
    std::vector<std::uint32_t> match(a.Size(), NoMatch);
    for (std::size_t p = 0; p < a.Size(); ++p) {
        const auto it = positionInB.find(a.keys[p]);
        if (it != positionInB.end())
            match[p] = it->second;
    }
    return match;
}

std::set<std::string> RepeatedNames(std::initializer_list<const NamedGroups *> tables)
{
    std::set<std::string> repeated;
    for (const NamedGroups *table : tables) {
        for (const GroupKey &key : table->keys) {
            if (key.occurrence > 1)
                repeated.insert(key.name);
        }
    }
    return repeated;
}

bool WrittenAlike(float a, float b)
{
    if (std::memcmp(&a, &b, sizeof a) == 0)
        return true;
    // A value is written rounded to six decimals, or where that is too
    // coarse with the digits that read back to it: two values more than two
    // millionths apart are written differently (one apart may round alike
    // where both are ties), and need no text made.
    if (std::abs(static_cast<double>(a) - static_cast<double>(b)) > 2e-6)
        return false;
    char textA[MaxValueTextLength], textB[MaxValueTextLength];
    const char *endA = FormatValue(textA, a);
    const char *endB = FormatValue(textB, b);
    return std::string_view(textA, static_cast<std::size_t>(endA - textA)) ==
           std::string_view(textB, static_cast<std::size_t>(endB - textB));
}

} // namespace varnoleth
