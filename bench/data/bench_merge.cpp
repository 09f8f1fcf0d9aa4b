// Speed of `varnoleth-cli merge` against `varnoleth-cli normalize` of one of
// its files, at 500 to 2000 groups.
//
// Generates a base file and two edited copies: each changes every 50th rate
// of its own half of the groups and adds a group, ours also deletes one. Then
// prints the best of five runs of what the commands do: normalize (a load and
// a safe save, flushed to disk) of the base; a clean merge (three loads, the
// merge, a safe save); and a merge of copies that also change 100 rates both
// ways, settled with --prefer theirs, which finds the lines of the conflicts
// in both copies. The merge alone and the finding of lines in one copy alone
// are shown too. The goal: a merge of three 2000-group files in at most 3 times a
// normalize of one of them.
//
//   bench_merge [folder]      (default: the system's temporary folder)

#include "BenchSupport.h"
#include "format/EmpathyFile.h"
#include "format/ValueLines.h"
#include "table/TableMerge.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace varnoleth;
using namespace varnoleth::bench;

namespace {

// An edited copy: every 50th rate of the groups from `from` on in steps of 2
// set to a value of its own, and a group added; the first `rates` rates of
// group 1 set to value as well (the same rates in both copies, so with two
// values they conflict; its rate towards itself does not count).
GroupTable Edited(const GroupTable &base, std::uint32_t from, float value, const std::string &added,
                  std::uint32_t rates)
{
    GroupTable t = base;
    const std::uint32_t n = base.GroupCount;
    for (std::uint32_t i = from; i < n; i += 2) {
        for (std::uint32_t j = i % 50; j < n; j += 50)
            t.SetEmpathy(i, j, value);
    }
    for (std::uint32_t j = 0; j < rates && j < n; ++j)
        t.SetEmpathy(1, j, value);
    t.AddGroup(added);
    for (std::uint32_t j = 0; j < n; ++j)
        t.SetEmpathy(n, j, value);
    return t;
}

// What the command does for merge: three loads, the merge, for conflicts the
// lines in both copies, a safe save.
std::size_t Merge(const std::string &base, const std::string &ours, const std::string &theirs,
                  const std::string &out, MergePrefer prefer)
{
    GroupTable b, o, t;
    LoadEmpathyFile(base, b);
    LoadEmpathyFile(ours, o);
    LoadEmpathyFile(theirs, t);
    const MergeResult result = MergeTables(b, o, t, prefer);
    if (!result.conflicts.empty()) {
        ValueLines oursLines, theirsLines;
        for (const MergeConflict &c : result.conflicts) {
            oursLines.Ask({c.group.name, c.group.occurrence}, c.value, c.target.name);
            theirsLines.Ask({c.group.name, c.group.occurrence}, c.value, c.target.name);
        }
        oursLines.FindInFile(ours);
        theirsLines.FindInFile(theirs);
    }
    if (result.table)
        SaveEmpathyFile(out, *result.table);
    return result.conflicts.size();
}

} // namespace

int main(int argc, char **argv)
{
    const std::filesystem::path folder =
        (argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path()) / "varnoleth-bench-merge";
    std::filesystem::create_directories(folder);
    auto file = [&](const char *name) { return (folder / name).string(); };

    std::printf("%6s  %7s  %12s  %9s  %6s  %16s  %9s  %9s\n", "groups", "file MB", "normalize s", "merge s",
                "ratio", "100 conflicts s", "merge only", "lines only");
    double goal = 0;
    for (std::uint32_t groups : {500u, 1000u, 2000u}) {
        GroupTable base = Generated(groups);
        GroupTable ours = Edited(base, 0, 0.875f, "added_by_ours", 0);
        ours.Groups[2].Name.clear(); // deleted: a save drops an unnamed group
        SaveEmpathyFile(file("base.ini"), base);
        SaveEmpathyFile(file("ours.ini"), ours);
        SaveEmpathyFile(file("theirs.ini"), Edited(base, 1, -0.625f, "added_by_theirs", 0));
        SaveEmpathyFile(file("ours-c.ini"), Edited(base, 0, 0.875f, "added_by_ours", 101));
        SaveEmpathyFile(file("theirs-c.ini"), Edited(base, 1, -0.625f, "added_by_theirs", 101));

        const double normalize = BestOf(5, [&] {
            GroupTable t;
            LoadEmpathyFile(file("base.ini"), t);
            SaveEmpathyFile(file("out.ini"), t);
        });
        std::size_t conflicts = 0;
        const double merge = BestOf(5, [&] {
            conflicts += Merge(file("base.ini"), file("ours.ini"), file("theirs.ini"), file("out.ini"), MergePrefer::None);
        });
        const double settled = BestOf(5, [&] {
            Merge(file("base.ini"), file("ours-c.ini"), file("theirs-c.ini"), file("out.ini"), MergePrefer::Theirs);
        });
        GroupTable b, o, t;
        LoadEmpathyFile(file("base.ini"), b);
        LoadEmpathyFile(file("ours-c.ini"), o);
        LoadEmpathyFile(file("theirs-c.ini"), t);
        MergeResult result;
        const double mergeOnly = BestOf(5, [&] { result = MergeTables(b, o, t, MergePrefer::Theirs); });
        const double linesOnly = BestOf(5, [&] {
            ValueLines lines;
            for (const MergeConflict &c : result.conflicts)
                lines.Ask({c.group.name, c.group.occurrence}, c.value, c.target.name);
            lines.FindInFile(file("ours-c.ini"));
        });
        if (conflicts != 0 || result.conflicts.size() != 100) {
            std::fprintf(stderr, "bench_merge: %zu conflicts in the clean merge, %zu of 100 in the other\n", conflicts,
                         result.conflicts.size());
            return 1;
        }
        const double mb = static_cast<double>(std::filesystem::file_size(file("base.ini"))) / 1e6;
        std::printf("%6u  %7.1f  %12.3f  %9.3f  %5.2fx  %16.3f  %9.3f  %9.3f\n", groups, mb, normalize, merge,
                    merge / normalize, settled, mergeOnly, linesOnly);
        goal = merge / normalize;
    }
    std::printf("\ngoal: merge of three 2000-group files at most 3x one normalize: %.2fx, %s\n", goal,
                goal <= 3.0 ? "met" : "NOT met");
    std::filesystem::remove_all(folder);
    return 0;
}
