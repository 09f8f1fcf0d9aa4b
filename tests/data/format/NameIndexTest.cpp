#include "format/NameIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varnoleth;

namespace {

// Names of every length up to beyond the compared words: the same bytes at
// another place are the same name, and a name differing in any one byte, or
// one byte longer, is another.
TEST(NameIndex, NamesDifferingInAnyByteAreToldApart)
{
    for (std::size_t length = 0; length <= 24; ++length) {
        std::string name;
        for (std::size_t k = 0; k < length; ++k)
            name += static_cast<char>('a' + k);
        const std::string copy = " " + name + " ";
        EXPECT_TRUE(SameName(name, std::string_view(copy).substr(1, length))) << name;
        EXPECT_FALSE(SameName(name, name + "x")) << name;
        for (std::size_t k = 0; k < length; ++k) {
            std::string other = name;
            other[k] = '_';
            EXPECT_FALSE(SameName(name, other)) << name << " against " << other;
        }
    }
}

// Every group is found by its name, the first of a repeated name first, and
// the others of that name after it in order.
TEST(NameIndex, EveryGroupIsFoundByItsNameInOrder)
{
    const std::vector<std::string> texts = {"fc_grp_1", "fc_grp_10", "", "fc_grp_1", "a", "fc_grp_100", "", "a"};
    const std::vector<std::string_view> names(texts.begin(), texts.end());
    const NameIndex index(names);
    EXPECT_EQ(index.First("fc_grp_1"), 0u);
    EXPECT_EQ(index.Next(0), 3u);
    EXPECT_EQ(index.Next(3), NameIndex::None);
    EXPECT_EQ(index.First("fc_grp_10"), 1u);
    EXPECT_EQ(index.First("fc_grp_100"), 5u);
    EXPECT_EQ(index.First(""), 2u);
    EXPECT_EQ(index.Next(2), 6u);
    EXPECT_EQ(index.FirstOfName(7), 4u);
    EXPECT_EQ(index.First("fc_grp_2"), NameIndex::None);
    EXPECT_EQ(index.First("fc_grp_"), NameIndex::None);
}

} // namespace
