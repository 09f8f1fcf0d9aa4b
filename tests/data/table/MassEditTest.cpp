#include "table/MassEdit.h"
#include "base/DataErrors.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace varnoleth;

namespace {

// Three groups, the middle one deleted, with distinct values everywhere.
GroupTable Sample()
{
    GroupTable t;
    for (const char *name : {"a", "gone", "c"})
        t.AddGroup(name);
    t.SetGroupName(1, "");
    for (std::uint32_t i = 0; i < 3; ++i) {
        t.SetObjectDestruction(i, -1.0f - i);
        t.SetMissionSuccess(i, 2.0f + i);
        t.SetMissionFailure(i, -3.0f - i);
        t.SetMissionAbortion(i, 4.0f + i);
        for (std::uint32_t j = 0; j < 3; ++j)
            t.SetEmpathy(i, j, 0.1f * static_cast<float>(i * 3 + j + 1));
    }
    return t;
}

// Every value of the kind: one per group, or every rate of every ordered pair.
std::vector<float> ValuesOf(const GroupTable &t, ValueKind kind)
{
    std::vector<float> out;
    for (std::uint32_t i = 0; i < t.GroupCount; ++i) {
        switch (kind) {
        case ValueKind::ObjectDestruction: out.push_back(t.GetObjectDestruction(i)); break;
        case ValueKind::MissionSuccess: out.push_back(t.GetMissionSuccess(i)); break;
        case ValueKind::MissionFailure: out.push_back(t.GetMissionFailure(i)); break;
        case ValueKind::MissionAbortion: out.push_back(t.GetMissionAbortion(i)); break;
        case ValueKind::Empathy:
            for (std::uint32_t j = 0; j < t.GroupCount; ++j)
                out.push_back(t.GetEmpathy(i, j));
            break;
        }
    }
    return out;
}

const ValueKind AllKinds[] = {ValueKind::ObjectDestruction, ValueKind::MissionSuccess, ValueKind::MissionFailure,
                              ValueKind::MissionAbortion, ValueKind::Empathy};

TEST(MassEdit, EachKindIsSetAndMultipliedForEveryGroupAndPairAlone)
{
    for (ValueKind kind : AllKinds) {
        SCOPED_TRACE(std::string(Info(kind).name));
        GroupTable t = Sample();
        SetAll(t, kind, " 5"); // a blank in front is a number
        for (float v : ValuesOf(t, kind))
            EXPECT_EQ(v, 5.0f);

        GroupTable m = Sample();
        const std::vector<float> before = ValuesOf(m, kind);
        MultiplyAll(m, kind, "2.5");
        const std::vector<float> after = ValuesOf(m, kind);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], static_cast<float>(static_cast<Extended>(before[i]) * Extended(2.5)));

        // The other kinds did not move.
        for (ValueKind other : AllKinds) {
            if (other != kind) {
                EXPECT_EQ(ValuesOf(m, other), ValuesOf(Sample(), other));
            }
        }
    }
}

TEST(MassEdit, MultiplyingByZeroGivesNegativeZeroForNegatives)
{
    GroupTable t = Sample();
    MultiplyAll(t, ValueKind::ObjectDestruction, "0");
    for (float v : ValuesOf(t, ValueKind::ObjectDestruction)) {
        EXPECT_EQ(v, 0.0f);
        EXPECT_TRUE(std::signbit(v));
        EXPECT_EQ(ValueToText(v), "0");
    }
}

TEST(MassEdit, TinyNumberIsStoredAsGiven)
{
    GroupTable t = Sample();
    SetAll(t, ValueKind::MissionSuccess, "0.0000004");
    EXPECT_EQ(t.GetMissionSuccess(2), 0.0000004f);
    EXPECT_EQ(ValueToText(t.GetMissionSuccess(2)), "0");
}

TEST(MassEdit, FailuresChangeNothing)
{
    struct Case {
        const char *text;
        bool multiply;
        ValueKind kind;
        const char *message;
        const char *detail; // what the error tells after the message: what was done, where
    };
    const Case cases[] = {
        {"abc", false, ValueKind::ObjectDestruction, "\"abc\" is an invalid float", ""},
        {"abc", true, ValueKind::Empathy, "\"abc\" is an invalid float", ""},
        {"1e39", false, ValueKind::MissionFailure, "Floating point overflow",
         "setting the random_mission_failure values to 1e39 leaves the range of a single"},
        // Only the last group's product overflows: the ones before keep their values too.
        {"1e38", true, ValueKind::MissionAbortion, "Floating point overflow",
         "multiplying the random_mission_abortion values by 1e38 leaves the range of a single at group \"c\""},
        // 0.1, 0.2 and 0.3 times 1e39 fit; the deleted group's 0.4 does not.
        {"1e39", true, ValueKind::Empathy, "Floating point overflow",
         "multiplying the empathy rates by 1e39 leaves the range of a single at the rate of the unnamed group of "
         "section 2 towards group \"a\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        GroupTable t = Sample();
        t.SetMissionAbortion(0, 0.5f);
        t.SetMissionAbortion(1, 1.0f);
        const GroupTable before = t;
        try {
            c.multiply ? MultiplyAll(t, c.kind, c.text) : SetAll(t, c.kind, c.text);
            ADD_FAILURE() << "no error";
        } catch (const DataError &e) {
            EXPECT_EQ(e.Message(), c.message);
            EXPECT_EQ(e.Detail(), c.detail);
            EXPECT_EQ(std::string(e.what()), *c.detail ? std::string(c.message) + ": " + c.detail : c.message);
        }
        EXPECT_TRUE(test::SameTable(t, before));
    }
}

// What an undo of a mass edit keeps, and how it puts it back.
TEST(MassEdit, SwappingTheValuesOfAKindPutsBackEveryBit)
{
    for (ValueKind kind : AllKinds) {
        SCOPED_TRACE(std::string(Info(kind).name));
        GroupTable t = Sample();
        // Values a six-decimal text would not bring back, and both zeros.
        SetValue(t, kind, 0, 0, -0.0f);
        SetValue(t, kind, 1, 2, 0.1234567f);
        SetValue(t, kind, 2, 1, 1e-45f);
        const GroupTable before = t;
        std::vector<float> kept = ValuesOfKind(t, kind);
        ASSERT_EQ(kept, ValuesOf(t, kind)); // in the order the mass edits visit them

        MultiplyAll(t, kind, "0");
        const GroupTable multiplied = t;
        ASSERT_TRUE(SwapValuesOfKind(t, kind, kept)); // undo
        EXPECT_TRUE(test::SameTable(t, before));
        ASSERT_TRUE(SwapValuesOfKind(t, kind, kept)); // redo
        EXPECT_TRUE(test::SameTable(t, multiplied));

        std::vector<float> tooFew(kept.size() - 1, 9.0f);
        EXPECT_FALSE(SwapValuesOfKind(t, kind, tooFew));
        EXPECT_TRUE(test::SameTable(t, multiplied));
    }
}

TEST(MassEdit, EmptyTableReadsNoNumber)
{
    GroupTable t;
    EXPECT_NO_THROW(SetAll(t, ValueKind::Empathy, "abc"));
    EXPECT_NO_THROW(MultiplyAll(t, ValueKind::ObjectDestruction, "1e39"));
}

TEST(MassEdit, KindsHaveTheirNamesAndFileKeys)
{
    for (ValueKind kind : AllKinds) {
        EXPECT_EQ(Info(kind).kind, kind);
        EXPECT_EQ(ValueKindFromName(Info(kind).name), kind);
    }
    EXPECT_EQ(Info(ValueKind::MissionAbortion).name, "random_mission_abortion");
    EXPECT_EQ(Info(ValueKind::MissionAbortion).fileKey, "event");
    EXPECT_EQ(Info(ValueKind::Empathy).fileKey, "empathy_rate");
    EXPECT_FALSE(ValueKindFromName("Empathy").has_value());
    // "empathy" names the rates on the command line but is no event of the file.
    EXPECT_FALSE(EventKindByName("empathy").has_value());
    EXPECT_EQ(EventKindByName("random_mission_failure"), ValueKind::MissionFailure);
    // Each kind reaches the very field the table's accessors use.
    TGroup group;
    EventOf(group, ValueKind::MissionFailure) = 0.5f;
    EXPECT_EQ(group.MissionFailure, 0.5f);
    EXPECT_EQ(EventOf(std::as_const(group), ValueKind::MissionFailure), 0.5f);
}

} // namespace
