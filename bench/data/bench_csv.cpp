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

#include "BenchSupport.h"
#include "table/TableCsv.h"

#include <cstdio>
#include <string>

using namespace varnoleth;
using namespace varnoleth::bench;

int main()
{
    std::printf("%6s  %-9s  %8s  %12s  %12s\n", "groups", "values", "CSV MB", "write MB/s", "read MB/s");
    for (std::uint32_t groups : {500u, 1000u, 2000u}) {
        for (bool distinct : {false, true}) {
            GroupTable table = Generated(groups, distinct ? Values::Distinct : Values::Typical);
            const std::string csv = CsvText(table);
            const double write = BestOf(5, [&] {
                CountingSink sink;
                WriteCsv(table, sink);
            });
            const double read = BestOf(5, [&] {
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
