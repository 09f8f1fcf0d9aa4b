#include "table/ReputationChange.h"
#include "base/DataErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace varnoleth;

namespace {

// Group "A" destroys objects; "B" and the unnamed group 2 see it.
GroupTable Sample(float destruction, float rateTowardsB)
{
    GroupTable t;
    for (const char *name : {"A", "B", ""})
        t.AddGroup(name);
    t.SetObjectDestruction(0, destruction);
    t.SetEmpathy(0, 1, rateTowardsB);
    t.SetEmpathy(0, 2, 1e38f);
    t.SetEmpathy(0, 0, 1e38f); // towards itself: counts for nothing
    return t;
}

TEST(ReputationChange, IsTheProductOfTwoSinglesRoundedOnceAndTheValueAloneTowardsItself)
{
    struct Case {
        float destruction, rate, expected;
    };
    const float tiny = std::numeric_limits<float>::denorm_min();
    const Case cases[] = {
        {-0.05f, 0.5f, -0.025f},
        {3.0f, -0.1f, static_cast<float>(3.0 * static_cast<double>(-0.1f))}, // exact product, one rounding
        {1e38f, 3.0f, 3e38f},                                                 // near the top, still a single
        {1e-30f, 1e-30f, 0.0f},                                               // below the range: zero, no error
        {tiny, 0.5f, 0.0f},                                                   // half the least subnormal: zero
        {0.0f, 1e38f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.destruction << " * " << c.rate);
        const GroupTable t = Sample(c.destruction, c.rate);
        EXPECT_EQ(ReputationChange(t, 0, 1), c.expected);
        EXPECT_EQ(ReputationChange(t, 0, 0), c.destruction); // the rate 1e38 towards itself is not used
    }
    // Out of range the accessors answer 0.
    EXPECT_EQ(ReputationChange(Sample(2.0f, 0.5f), 7, 1), 0.0f);
}

TEST(ReputationChange, AProductBeyondASingleThrowsNamingTheProductAndTheGroups)
{
    struct Case {
        std::uint32_t other;
        const char *detail;
    };
    const Case cases[] = {
        {1, "the change per destroyed object, object_destruction times the rate of group \"A\" towards group "
            "\"B\", leaves the range of a single"},
        {2, "the change per destroyed object, object_destruction times the rate of group \"A\" towards the "
            "unnamed group of section 3, leaves the range of a single"},
    };
    for (const Case &c : cases) {
        const GroupTable t = Sample(-10.0f, 1e38f);
        try {
            ReputationChange(t, 0, c.other);
            ADD_FAILURE() << "no overflow towards group " << c.other;
        } catch (const OverflowError &e) {
            EXPECT_EQ(e.Detail(), c.detail);
        }
    }
}

// A view marks an overflowing change and shows the others: no error, and
// every product in range as ReputationChange gives it.
TEST(ReputationChange, InRangeGivesNothingForAnOverflowAndTheChangeOtherwise)
{
    const GroupTable t = Sample(-10.0f, 0.5f); // towards the unnamed group 2: -10 * 1e38
    EXPECT_EQ(ReputationChangeInRange(t, 0, 1), std::optional<float>(-5.0f));
    EXPECT_EQ(ReputationChangeInRange(t, 0, 2), std::nullopt);
    EXPECT_EQ(ReputationChangeInRange(t, 0, 0), std::optional<float>(-10.0f)); // itself: the value alone
    const GroupTable near = Sample(1e38f, 3.0f);
    EXPECT_EQ(ReputationChangeInRange(near, 0, 1), std::optional<float>(3e38f));
}

TEST(ReputationChange, AnOverflowOfSeveralChangesNamesTheFirstFew)
{
    GroupTable t;
    for (const char *name : {"A", "B", "C", "D", "E", "F"})
        t.AddGroup(name);
    EXPECT_EQ(ChangesOverflowDetail(t, 0, {1}), "the change per destroyed object, object_destruction times the rate "
                                                "of group \"A\" towards group \"B\", leaves the range of a single");
    EXPECT_EQ(ChangesOverflowDetail(t, 0, {1, 2}), "the changes per destroyed object, object_destruction times the "
                                                   "rates of group \"A\" towards group \"B\" and group \"C\", leave "
                                                   "the range of a single");
    EXPECT_EQ(ChangesOverflowDetail(t, 0, {1, 2, 3, 4, 5}),
              "the changes per destroyed object, object_destruction times the rates of group \"A\" towards group "
              "\"B\", group \"C\", group \"D\" and 2 more, leave the range of a single");
}

} // namespace
