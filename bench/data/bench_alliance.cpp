// Speed of the relations matrix's order "By alliance" (AllianceOrder) at 150,
// 500, 1000 and 2000 groups.
//
// For each size prints the best of three runs on two tables: the generated
// table of distinct values (no structure: the clustering has the most to
// settle), and a table of blocs (groups in 20 blocs that like their own and
// share their view of the others, with noise, as a mod's factions are), each
// on one thread and on all the machine's threads.
//
//   bench_alliance

#include "BenchSupport.h"
#include "table/AllianceOrder.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

using namespace varnoleth;
using namespace varnoleth::bench;

namespace {

GroupTable Blocs(std::uint32_t groups)
{
    constexpr std::uint32_t BlocCount = 20;
    std::mt19937 rng(groups);
    std::uniform_real_distribution<float> view(-0.6f, 0.4f), noise(-0.05f, 0.05f);
    std::vector<float> between(BlocCount * BlocCount);
    for (float &v : between)
        v = view(rng);
    std::vector<std::uint32_t> bloc(groups);
    for (std::uint32_t &b : bloc)
        b = rng() % BlocCount; // blocs spread over the file
    GroupTable t = Generated(groups, Values::Distinct);
    for (std::uint32_t i = 0; i < groups; ++i) {
        for (std::uint32_t j = 0; j < groups; ++j) {
            const float base = bloc[i] == bloc[j] ? 0.6f : between[bloc[i] * BlocCount + bloc[j]];
            t.SetEmpathy(i, j, i == j ? 0.0f : base + noise(rng));
        }
    }
    return t;
}

double Best(const GroupTable &table, unsigned threads)
{
    std::vector<std::uint32_t> groups(table.GroupCount);
    for (std::uint32_t i = 0; i < table.GroupCount; ++i)
        groups[i] = i;
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        const std::vector<std::uint32_t> order = AllianceOrder(table, groups, AllianceTuning{threads});
        best = std::min(best, Seconds(start));
        if (order.size() != groups.size())
            std::printf("lost groups!\n");
    }
    return best;
}

} // namespace

int main()
{
    const unsigned all = std::max(1u, std::thread::hardware_concurrency());
    std::printf("%6s  %-8s  %12s  %14s\n", "groups", "table", "1 thread ms", "threads ms");
    for (std::uint32_t n : {150u, 500u, 1000u, 2000u}) {
        const GroupTable distinct = Generated(n, Values::Distinct);
        const GroupTable blocs = Blocs(n);
        for (const auto &[name, table] : {std::pair{"distinct", &distinct}, std::pair{"blocs", &blocs}}) {
            std::printf("%6u  %-8s  %12.1f  %11.1f (%u)\n", n, name, 1000 * Best(*table, 1), 1000 * Best(*table, all),
                        all);
            std::fflush(stdout);
        }
    }
}
