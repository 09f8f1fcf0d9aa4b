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

#include "GeneratedTable.h"
#include "table/TableCsv.h"

#include <chrono>
#include <cstdio>
#include <string>

using namespace varnoleth;
using varnoleth::bench::Generated;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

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
