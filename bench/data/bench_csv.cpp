// Speed of the table's CSV, both ways, at 500 to 2000 groups.
//
// For each size and for two kinds of values (the few values real files repeat,
// and distinct six-decimal values in every cell) prints the best of five runs of
// writing the CSV text and of reading it back against the same table (all cells
// checked and converted; the patch applied and taken back), in MB/s of CSV.
// Writing is measured into a sink that only counts, so the figure is the cost
// of making the text, without the disk.
//
//   bench_csv

#include "table/TableCsv.h"
#include "table/ValueKinds.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

using namespace varnoleth;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

GroupTable Generated(std::uint32_t groups, bool distinct)
{
    std::mt19937 rng(groups);
    const float typical[] = {0.0f, 0.0f, 0.0f, 0.05f, -0.05f, 0.25f, -0.4f, 0.35f, 0.123456f, -0.65f};
    std::uniform_int_distribution<int> micro(-999999, 999999);
    auto value = [&] {
        return distinct ? static_cast<float>(micro(rng)) / 1e6f : typical[rng() % std::size(typical)];
    };
    GroupTable t;
    for (std::uint32_t i = 0; i < groups; ++i)
        t.AddGroup("fc_grp_" + std::to_string(i));
    for (std::uint32_t i = 0; i < groups; ++i) {
        for (const ValueKindInfo &info : ValueKinds) {
            if (info.field != nullptr)
                t.Groups[i].*info.field = value();
        }
        for (std::uint32_t j = 0; j < groups; ++j)
            t.SetEmpathy(i, j, value());
    }
    return t;
}

// Counts the text instead of keeping it: the cost of making it, as a save pays.
class CountingSink : public TextSink {
public:
    void Write(std::string_view piece) override { bytes += piece.size(); }
    std::size_t bytes = 0;
};

template <typename F>
double Best(F &&f)
{
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        f();
        best = std::min(best, Seconds(start));
    }
    return best;
}

} // namespace

int main()
{
    std::printf("%6s  %-9s  %8s  %12s  %12s\n", "groups", "values", "CSV MB", "write MB/s", "read MB/s");
    for (std::uint32_t groups : {500u, 1000u, 2000u}) {
        for (bool distinct : {false, true}) {
            GroupTable table = Generated(groups, distinct);
            const std::string csv = CsvText(table);
            const double write = Best([&] {
                CountingSink sink;
                WriteCsv(table, sink);
            });
            const double read = Best([&] {
                TablePatch patch = ReadCsv(table, csv, "bench.csv");
                patch.Swap(table);
                patch.Swap(table);
            });
            const double mb = static_cast<double>(csv.size()) / 1e6;
            std::printf("%6u  %-9s  %8.1f  %12.0f  %12.0f\n", groups, distinct ? "distinct" : "typical", mb,
                        mb / write, mb / read);
        }
    }
    return 0;
}
