// A load that writes each run of sections as soon as it is read gives the
// very file, outcome and error of a load followed by a save, and where it
// fails leaves the target as it was.

#include "format/EmpathyFile.h"
#include "format/ReadTuning.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>
#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace varnoleth;

namespace {

const std::string Before = "what was there before\r\n";

// What a way of normalizing left: its outcome, the bytes at the target (none
// where there is no file), its error's message, and what else the folder holds.
struct Result {
    LoadOutcome outcome = LoadOutcome::NothingToRead;
    std::optional<std::string> written;
    std::string error;
    std::vector<std::string> others;
    bool operator==(const Result &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Result &r)
{
    out << "outcome " << static_cast<int>(r.outcome) << ", error \"" << r.error << "\", "
        << (r.written ? std::to_string(r.written->size()) + " bytes written" : "no file");
    for (const std::string &other : r.others)
        out << ", also " << other;
    return out;
}

// Runs how (which writes to out) in a folder where out holds Before, or
// nothing when fresh.
template <typename How>
Result Outcome(const test::TempDir &dir, const std::string &out, bool fresh, How &&how)
{
    std::filesystem::remove(out);
    if (!fresh)
        test::WriteBytes(out, Before);
    Result r;
    try {
        r.outcome = how();
    } catch (const DataError &e) {
        r.error = e.what();
    }
    if (std::filesystem::exists(out))
        r.written = test::ReadBytes(out);
    for (const auto &entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        if (entry.path() != std::filesystem::path(out) && name != "in.ini")
            r.others.push_back(name);
    }
    return r;
}

Result LoadThenSave(const test::TempDir &dir, const std::string &text, const std::string &out, bool fresh)
{
    return Outcome(dir, out, fresh, [&] {
        GroupTable table;
        const LoadOutcome outcome = ReadEmpathyText(text, table, "in.ini");
        if (outcome == LoadOutcome::Replaced)
            SaveEmpathyFile(out, table);
        return outcome;
    });
}

// Sections whose names repeat, rate and event lines that override earlier
// ones, unnamed sections and second group lines, spread so that every run of
// a few sections holds some; bad, when given, is put into a late section.
std::string Mixed(std::uint32_t seed, const std::string &bad = "")
{
    std::mt19937 rng(seed);
    const char *numbers[] = {"0", "-0.05", "0.1234567", "1e-3", "+2", "0.25", "-1.5"};
    const char *events[] = {"object_destruction", "random_mission_success", "random_mission_failure",
                            "random_mission_abortion"};
    std::string text = "; a modder's file\n";
    for (int s = 0; s < 60; ++s) {
        text += "[RepChangeEffects]\r\n";
        if (rng() % 12 != 0)
            text += "group = g" + std::to_string(rng() % 25) + "\n";
        for (int k = 0; k < 3; ++k)
            text += std::string("event = ") + events[rng() % 4] + ", " + numbers[rng() % 7] + "\n";
        for (int k = 0; k < 30; ++k)
            text += "empathy_rate = g" + std::to_string(rng() % 30) + ", " + numbers[rng() % 7] + "\n";
        if (rng() % 10 == 0)
            text += "group = g" + std::to_string(rng() % 25) + " ; named again\n";
        if (s == 50 && !bad.empty())
            text += bad + "\n";
    }
    return text;
}

std::vector<std::pair<std::string, std::string>> Shapes()
{
    std::vector<std::pair<std::string, std::string>> shapes;
    for (const std::string &path : test::Corpus())
        shapes.emplace_back(path, test::ReadBytes(path));
    shapes.emplace_back("repeated names and overrides", Mixed(1));
    shapes.emplace_back("repeated names and overrides, again", Mixed(2));
    shapes.emplace_back("a bad number late", Mixed(3, "empathy_rate = g1, 1x"));
    shapes.emplace_back("an overflow late", Mixed(4, "event = object_destruction, 1e39"));
    shapes.emplace_back("a number too long late", Mixed(5, "event = object_destruction, " + std::string(300, '7')));
    shapes.emplace_back("unnamed sections only", "[RepChangeEffects]\nevent = object_destruction, 1\n[RepChangeEffects]\n");
    shapes.emplace_back("no section", "group = a\nempathy_rate = a, 1\n");
    shapes.emplace_back("nothing", "");
    return shapes;
}

// From memory, in runs on threads or one after another, to a file that
// exists and to one that does not: every time what a load and a save give.
TEST(Normalize, GivesWhatALoadAndASaveGiveAndOnAnErrorWritesNothing)
{
    test::TempDir dir;
    const std::string out = dir.File("out.ini");
    std::size_t failures = 0, written = 0;
    for (const auto &[name, text] : Shapes()) {
        SCOPED_TRACE(name);
        for (const bool fresh : {false, true}) {
            const Result expected = LoadThenSave(dir, text, out, fresh);
            failures += !expected.error.empty();
            written += expected.written && *expected.written != Before;
            for (const unsigned parts : {0u, 1u, 2u, 3u, 8u}) {
                for (const bool threads : {true, false}) {
                    ReadTuning tuning;
                    tuning.parts = parts;
                    tuning.threads = threads;
                    EXPECT_EQ(Outcome(dir, out, fresh,
                                      [&] { return NormalizeEmpathyText(text, "in.ini", out, tuning); }),
                              expected)
                        << parts << " runs, threads " << threads << ", fresh " << fresh;
                }
            }
        }
    }
    EXPECT_GE(failures, 6u); // the three late errors, to a file and to none
    EXPECT_GE(written, 10u);
}

// A file in the layout a save gives: 14 groups of plain names, values in
// the plain six-decimal form but in sections 0 and 13, which also hold
// values a save writes otherwise ("1E-6", "123.456001", "-4").
std::string WrittenLayout()
{
    const char *numbers[] = {"0", "0.05", "-0.05", "0.123457", "-1", "3.999999", "0.00001", "1e-6", "123.456", "-4"};
    std::mt19937 rng(11);
    std::string text;
    for (int s = 0; s < 14; ++s) {
        const std::size_t kinds = s == 0 || s == 13 ? 10 : 7;
        text += "[RepChangeEffects]\ngroup = grp_" + std::to_string(s) + "\n";
        for (const char *event : {"object_destruction", "random_mission_success", "random_mission_failure",
                                  "random_mission_abortion"})
            text += std::string("event = ") + event + ", " + numbers[rng() % kinds] + "\n";
        for (int j = 0; j < 14; ++j)
            text += "empathy_rate = grp_" + std::to_string(j) + ", " + numbers[j == 5 ? 0 : rng() % kinds] + "\n";
    }
    return EmpathyText(test::Loaded(text));
}

// Replaces the first `from` at or after the start of section `section`.
std::string Changed(std::string text, int section, const std::string &from, const std::string &to)
{
    std::size_t at = 0;
    for (int s = 0; s <= section; ++s)
        at = text.find("[RepChangeEffects]", at + (s == 0 ? 0 : 1));
    at = text.find(from, at);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

std::string EveryOneChanged(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Normalize copies the sections of a file that are already in the layout a
// save gives rather than read and write them. On such a file, and on it
// changed in the ways modders change one (and in random ways), it must still
// give what a load and a save give: a section copied only where reading and
// writing it would give it back byte for byte, the errors with their lines.
TEST(Normalize, SectionsInTheWrittenLayoutGiveWhatALoadAndASaveGive)
{
    const std::string written = WrittenLayout();
    ASSERT_NE(written.find(", 0.05\r\n"), std::string::npos);
    ASSERT_NE(written.find(", 1E-6\r\n"), std::string::npos);
    ASSERT_NE(written.find(", 0.00001\r\n"), std::string::npos);
    const std::string rate = "empathy_rate = grp_4, ";
    std::vector<std::pair<std::string, std::string>> shapes = {
        {"as written", written},
        {"a value with a zero more", Changed(written, 5, ", 0.05\r\n", ", 0.050\r\n")},
        {"a bad number late", Changed(written, 11, rate, rate + "x")},
        {"a value in another form", Changed(written, 3, rate, rate + "0")},
        {"-0", Changed(written, 2, "grp_5, 0\r\n", "grp_5, -0\r\n")},
        {"0.000001", Changed(written, 2, "grp_5, 0\r\n", "grp_5, 0.000001\r\n")},
        {"a rate line twice", Changed(written, 6, rate, rate + "0.5\r\n" + rate)},
        {"a rate line twice, the first last", Changed(written, 6, "empathy_rate = grp_13, ",
                                                      "empathy_rate = grp_4, 1\r\nempathy_rate = grp_13, ")},
        {"events in another order",
         Changed(written, 4, "event = object_destruction", "event = random_mission_success")},
        {"a comment", Changed(written, 7, "\r\nempathy_rate", " ; why\r\nempathy_rate")},
        {"a comment line between sections", Changed(written, 8, "[RepChangeEffects]", "; next\r\n[RepChangeEffects]")},
        {"a line ending in LF", Changed(written, 9, "\r\nempathy_rate", "\nempathy_rate")},
        {"blanks at a line's end", Changed(written, 9, "\r\nempathy_rate", " \r\nempathy_rate")},
        {"a rate line missing", Changed(written, 10, rate, "; " + rate)},
        {"two groups of one name", Changed(written, 12, "group = grp_12", "group = grp_2")},
        {"a name of two words", Changed(written, 12, "group = grp_12", "group = grp 12")},
        {"two groups of one name everywhere", EveryOneChanged(written, "grp_12", "grp_2")},
        {"a name with a comma everywhere", EveryOneChanged(written, "grp_12", "grp,12")},
        {"a name with a semicolon everywhere", EveryOneChanged(written, "grp_12", "grp;12")},
        {"an unnamed section", Changed(written, 12, "group = grp_12", "group = ")},
        {"a byte order mark", "\xEF\xBB\xBF" + written},
        {"no line break at the end", written.substr(0, written.size() - 2)},
        {"text after the last section", written + "; the end\r\n"},
        {"a header with blanks", Changed(written, 1, "[RepChangeEffects]", " [RepChangeEffects]")},
    };
    std::mt19937 rng(5);
    const char bytes[] = " ,;=\r\n0123456789.-+[]aeE_g\t";
    for (int m = 0; m < 300; ++m) {
        std::string text = written;
        const std::size_t at = rng() % text.size();
        const char c = bytes[rng() % (sizeof bytes - 1)];
        switch (rng() % 3) {
        case 0: text[at] = c; break;
        case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
        default: text.erase(at, 1); break;
        }
        shapes.emplace_back("a random change at byte " + std::to_string(at), text);
    }

    test::TempDir dir;
    const std::string out = dir.File("out.ini");
    std::size_t failures = 0, same = 0;
    for (const auto &[name, text] : shapes) {
        SCOPED_TRACE(name);
        const Result expected = LoadThenSave(dir, text, out, true);
        failures += !expected.error.empty();
        same += expected.written == text;
        for (const unsigned parts : {1u, 3u}) {
            for (const bool threads : {true, false}) {
                ReadTuning tuning;
                tuning.parts = parts;
                tuning.threads = threads;
                EXPECT_EQ(Outcome(dir, out, true, [&] { return NormalizeEmpathyText(text, "in.ini", out, tuning); }),
                          expected)
                    << parts << " runs, threads " << threads;
            }
        }
    }
    EXPECT_GE(failures, 2u);
    EXPECT_GE(same, 10u); // the file as written, and the changes a save takes back
}

// From a file: a missing one is nothing to read and writes nothing; a file
// normalized onto itself becomes what a save of it gives.
TEST(Normalize, FromAFileAndOntoItself)
{
    test::TempDir dir;
    const std::string in = dir.File("in.ini");
    const std::string out = dir.File("out.ini");
    const std::string text = Mixed(6);
    test::WriteBytes(in, text);
    const Result expected = Outcome(dir, out, false, [&] {
        GroupTable table;
        const LoadOutcome outcome = ReadEmpathyFile(in, table);
        SaveEmpathyFile(out, table);
        return outcome;
    });
    ASSERT_EQ(expected.outcome, LoadOutcome::Replaced);
    EXPECT_EQ(Outcome(dir, out, false, [&] { return NormalizeEmpathyFile(in, out); }), expected);

    EXPECT_EQ(Outcome(dir, out, false, [&] { return NormalizeEmpathyFile(dir.File("missing.ini"), out); }),
              (Result{LoadOutcome::NothingToRead, Before, "", {}}));

    EXPECT_EQ(NormalizeEmpathyFile(in, in), LoadOutcome::Replaced);
    EXPECT_EQ(test::ReadBytes(in), *expected.written);

    test::WriteBytes(in, Mixed(7, "event = random_mission_failure, -"));
    const std::string bad = test::ReadBytes(in);
    EXPECT_THROW(NormalizeEmpathyFile(in, in), ConvertError);
    EXPECT_EQ(test::ReadBytes(in), bad);
}

#ifndef _WIN32
// Where a file is written in place (it has a second name) or cannot be made
// at all, everything is read before a byte goes out: an error leaves the file
// whole, and the errors are those of a load and a save.
TEST(Normalize, TargetsWrittenOtherwiseAreWrittenOnlyOnceAllIsRead)
{
    test::TempDir dir;
    const std::string out = dir.File("out.ini");
    const std::string second = dir.File("second-name.ini");
    const std::string good = Mixed(8), bad = Mixed(9, "empathy_rate = g2, 0.5.5");
    for (const std::string &text : {good, bad}) {
        const Result expected = Outcome(dir, out, false, [&] {
            std::filesystem::remove(second);
            EXPECT_EQ(::link(out.c_str(), second.c_str()), 0);
            GroupTable table;
            const LoadOutcome outcome = ReadEmpathyText(text, table, "in.ini");
            SaveEmpathyFile(out, table);
            return outcome;
        });
        const Result normalized = Outcome(dir, out, false, [&] {
            std::filesystem::remove(second);
            EXPECT_EQ(::link(out.c_str(), second.c_str()), 0);
            return NormalizeEmpathyText(text, "in.ini", out);
        });
        EXPECT_EQ(normalized, expected);
        EXPECT_EQ(test::ReadBytes(second), *normalized.written); // still one file of two names
        std::filesystem::remove(second);
    }
    for (const std::string &target : {dir.File("no-such-folder/out.ini"), dir.Path().string()}) {
        for (const std::string &text : {good, bad}) {
            std::string expected, normalized;
            try {
                GroupTable table;
                ReadEmpathyText(text, table, "in.ini");
                SaveEmpathyFile(target, table);
            } catch (const DataError &e) {
                expected = e.what();
            }
            try {
                NormalizeEmpathyText(text, "in.ini", target);
            } catch (const DataError &e) {
                normalized = e.what();
            }
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(normalized, expected);
        }
    }
}
// A write that fails part-way (a size limit, as a full disk would) while the
// reading threads write their runs: "Stream write error", the target as it
// was, and no temporary file left; in runs on threads or one after another.
TEST(Normalize, AWriteThatFailsLeavesTheTargetAsItWas)
{
    test::TempDir dir;
    const std::string out = dir.File("out.ini");
    std::string text;
    for (int s = 0; s < 40; ++s) {
        text += "[RepChangeEffects]\ngroup = g" + std::to_string(s) + "\n";
        for (int j = 0; j < 40; ++j)
            text += "empathy_rate = g" + std::to_string(j) + ", 0.5\n";
    }
    for (const unsigned parts : {1u, 8u}) {
        for (const bool threads : {true, false}) {
            SCOPED_TRACE(std::to_string(parts) + " runs, threads " + std::to_string(threads));
            ReadTuning tuning;
            tuning.parts = parts;
            tuning.threads = threads;
            rlimit saved{};
            ::getrlimit(RLIMIT_FSIZE, &saved);
            auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = 20000; // a few runs' text
            ::setrlimit(RLIMIT_FSIZE, &small);
            const Result result = Outcome(dir, out, false, [&] { return NormalizeEmpathyText(text, "in.ini", out, tuning); });
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, savedSignal);
            EXPECT_EQ(result.error, "Stream write error: File too large (file \"" + out + "\")");
            EXPECT_EQ(result.written, Before);
            EXPECT_TRUE(result.others.empty()) << result;
        }
    }
}
#endif

} // namespace
