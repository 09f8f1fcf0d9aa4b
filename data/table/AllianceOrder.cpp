#include "AllianceOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace varnoleth {

namespace {

// Four floats at once: SSE on x86-64, NEON on arm64, by the compiler's vector
// extension, whatever the optimisation level.
typedef float V4 __attribute__((vector_size(16)));
constexpr std::size_t Lanes = 4;

// Block sizes of the distance computation: a tile of rows on one side stays in
// the second-level cache for a stretch of features, while the rows of the
// other side pass by in micro blocks that the first-level cache holds.
constexpr std::size_t MicroRows = 4; // a micro block: MicroRows x MicroCols pairs,
constexpr std::size_t MicroCols = 2; // all their sums held in registers
constexpr std::size_t TileRows = 32;
constexpr std::size_t Stretch = 1024; // features (floats) at a time

// Below this many groups one thread is quicker than starting others.
constexpr std::size_t FewGroups = 256;

// Rates beyond this size would overflow the sums of squares; a file keeps
// rates near [-1, 1], so only a broken value reaches it.
constexpr float Largest = 1e15f;

float Feature(float rate)
{
    if (!std::isfinite(rate))
        return 0.0f;
    return std::clamp(rate, -Largest, Largest);
}

std::size_t RoundUp(std::size_t n, std::size_t step) { return (n + step - 1) / step * step; }

struct AlignedFree {
    void operator()(float *p) const { ::operator delete[](p, std::align_val_t{alignof(V4)}); }
};
using AlignedFloats = std::unique_ptr<float[], AlignedFree>;

AlignedFloats AlignedZeros(std::size_t count)
{
    auto *p = static_cast<float *>(::operator new[](count * sizeof(float), std::align_val_t{alignof(V4)}));
    std::fill(p, p + count, 0.0f);
    return AlignedFloats(p);
}

V4 Load(const float *p)
{
    V4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Each group's features, one row a group (rows beyond the groups and columns
// beyond the features are 0): its rates towards the groups, then theirs
// towards it. Its rate towards itself, which the file does not hold, counts as
// its highest rate towards another group, in both halves.
struct Features {
    std::size_t groups = 0, rows = 0, width = 0;
    AlignedFloats data;

    const float *Row(std::size_t a) const { return data.get() + a * width; }
};

Features MakeFeatures(const GroupTable &table, const std::vector<std::uint32_t> &groups)
{
    Features f;
    f.groups = groups.size();
    f.rows = RoundUp(f.groups, TileRows);
    f.width = RoundUp(2 * f.groups, Lanes);
    f.data = AlignedZeros(f.rows * f.width);
    const std::size_t m = f.groups;
    for (std::size_t a = 0; a < m; ++a) {
        const std::vector<float> &rates = table.Groups[groups[a]].Empathy;
        float *row = f.data.get() + a * f.width;
        float best = -std::numeric_limits<float>::infinity();
        for (std::size_t k = 0; k < m; ++k) {
            if (k == a)
                continue;
            row[k] = Feature(rates[groups[k]]);    // a towards k,
            f.data[k * f.width + m + a] = row[k]; // which is k's column entry for a
            best = std::max(best, row[k]);
        }
        row[a] = row[m + a] = best;
    }
    return f;
}

// Adds, for the pairs of rows a[0..MicroRows) and b[0..MicroCols), the sums of
// squared differences of features [from, to) into out[i][col + j]. Written out
// by hand so that every sum stays in a register at any optimisation level.
void MicroBlock(const float *const a[MicroRows], const float *const b[MicroCols], std::size_t from, std::size_t to,
                float *const out[MicroRows], std::size_t col)
{
    static_assert(MicroRows == 4 && MicroCols == 2);
    V4 s00 = {}, s01 = {}, s10 = {}, s11 = {}, s20 = {}, s21 = {}, s30 = {}, s31 = {};
    for (std::size_t k = from; k < to; k += Lanes) {
        const V4 b0 = Load(b[0] + k), b1 = Load(b[1] + k);
        V4 x = Load(a[0] + k), d0 = x - b0, d1 = x - b1;
        s00 += d0 * d0;
        s01 += d1 * d1;
        x = Load(a[1] + k), d0 = x - b0, d1 = x - b1;
        s10 += d0 * d0;
        s11 += d1 * d1;
        x = Load(a[2] + k), d0 = x - b0, d1 = x - b1;
        s20 += d0 * d0;
        s21 += d1 * d1;
        x = Load(a[3] + k), d0 = x - b0, d1 = x - b1;
        s30 += d0 * d0;
        s31 += d1 * d1;
    }
    auto add = [](float &to, V4 sum) { to += (sum[0] + sum[1]) + (sum[2] + sum[3]); };
    add(out[0][col], s00);
    add(out[0][col + 1], s01);
    add(out[1][col], s10);
    add(out[1][col + 1], s11);
    add(out[2][col], s20);
    add(out[2][col + 1], s21);
    add(out[3][col], s30);
    add(out[3][col + 1], s31);
}

// The sums of squared feature differences of every pair a < b of one tile of
// rows, into sums (rows x rows, row-major): each tile writes only its own rows.
void TileSums(const Features &f, std::size_t tile, float *sums)
{
    const std::size_t first = tile * TileRows, last = first + TileRows;
    for (std::size_t from = 0; from < f.width; from += Stretch) {
        const std::size_t to = std::min(f.width, from + Stretch);
        for (std::size_t b0 = first; b0 < f.rows; b0 += MicroCols) {
            const float *b[MicroCols];
            for (std::size_t j = 0; j < MicroCols; ++j)
                b[j] = f.Row(b0 + j);
            for (std::size_t a0 = first; a0 < last; a0 += MicroRows) {
                if (b0 + MicroCols <= a0 + 1)
                    continue; // no pair with b > a in this block
                const float *a[MicroRows];
                float *out[MicroRows];
                for (std::size_t i = 0; i < MicroRows; ++i) {
                    a[i] = f.Row(a0 + i);
                    out[i] = sums + (a0 + i) * f.rows;
                }
                MicroBlock(a, b, from, to, out, b0);
            }
        }
    }
}

// Runs work(tile) for every tile, the tiles dealt out in turn to the threads
// (the tiles near the top have the most pairs). Without a thread to be had, the
// work is done here.
template <typename Work>
void ForEachTile(std::size_t tiles, unsigned threads, const Work &work)
{
    auto share = [&](unsigned t, unsigned of) {
        for (std::size_t tile = t; tile < tiles; tile += of)
            work(tile);
    };
    std::vector<std::thread> workers;
    unsigned started = 1;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(share, t, threads);
            ++started;
        } catch (const std::system_error &) {
            break;
        }
    }
    if (started == threads) {
        share(0, threads);
    } else {
        // Some threads could not start: the tiles they would have done are done here.
        for (std::size_t tile = 0; tile < tiles; ++tile) {
            if (tile % threads == 0 || tile % threads >= started)
                work(tile);
        }
    }
    for (std::thread &worker : workers)
        worker.join();
}

// The distances between the groups, from their features: a square matrix of
// f.rows rows (row-major; the groups' part is the first f.groups rows and
// columns).
std::vector<float> Distances(const Features &f, unsigned threads)
{
    const std::size_t m = f.groups, rows = f.rows;
    std::vector<float> d(rows * rows, 0.0f);
    ForEachTile(rows / TileRows, threads, [&](std::size_t tile) { TileSums(f, tile, d.data()); });
    for (std::size_t a = 0; a < m; ++a) {
        d[a * rows + a] = 0.0f;
        for (std::size_t b = a + 1; b < m; ++b)
            d[a * rows + b] = d[b * rows + a] = std::sqrt(d[a * rows + b]);
    }
    return d;
}

// Average-linkage clustering by the nearest-neighbour chain: follow nearest
// neighbours until two clusters are each other's nearest and join them. Each
// cluster lives in the slot of its first group (in the order given), so that a
// tie is settled in favour of the earlier cluster, and in favour of the
// cluster the chain came from, which the chain needs to end. Gives the tree's
// leaves in order: of two joined clusters, the one with the earlier first group
// goes first.
// d: the distances, a square matrix with rows of stride floats.
std::vector<std::size_t> AverageLinkageLeaves(std::vector<float> d, std::size_t m, std::size_t stride)
{
    constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> size(m, 1);
    std::vector<char> active(m, 1);
    // Tree nodes: 0..m-1 the groups, then one a join, with its two parts.
    std::vector<std::size_t> nodeOf(m), left, right;
    for (std::size_t i = 0; i < m; ++i)
        nodeOf[i] = i;

    std::vector<std::size_t> chain;
    std::size_t firstActive = 0;
    for (std::size_t clusters = m; clusters > 1;) {
        if (chain.empty()) {
            while (!active[firstActive])
                ++firstActive;
            chain.push_back(firstActive);
        }
        const std::size_t a = chain.back();
        const std::size_t from = chain.size() >= 2 ? chain[chain.size() - 2] : None;
        const float *row = d.data() + a * stride;
        std::size_t nearest = None;
        for (std::size_t c = 0; c < m; ++c) {
            if (active[c] && c != a && (nearest == None || row[c] < row[nearest]))
                nearest = c;
        }
        if (from != None && row[from] <= row[nearest])
            nearest = from;
        if (nearest != from) {
            chain.push_back(nearest);
            continue;
        }
        chain.pop_back();
        chain.pop_back();
        const std::size_t keep = std::min(a, from), gone = std::max(a, from);
        const double sk = static_cast<double>(size[keep]), sg = static_cast<double>(size[gone]);
        for (std::size_t c = 0; c < m; ++c) {
            if (!active[c] || c == keep || c == gone)
                continue;
            const float joined =
                static_cast<float>((sk * d[keep * stride + c] + sg * d[gone * stride + c]) / (sk + sg));
            d[keep * stride + c] = d[c * stride + keep] = joined;
        }
        active[gone] = 0;
        size[keep] += size[gone];
        left.push_back(nodeOf[keep]);
        right.push_back(nodeOf[gone]);
        nodeOf[keep] = m + left.size() - 1;
        --clusters;
    }

    std::vector<std::size_t> leaves;
    leaves.reserve(m);
    std::vector<std::size_t> stack{nodeOf[0]};
    while (!stack.empty()) {
        const std::size_t node = stack.back();
        stack.pop_back();
        if (node < m) {
            leaves.push_back(node);
        } else {
            stack.push_back(right[node - m]);
            stack.push_back(left[node - m]);
        }
    }
    return leaves;
}

} // namespace

std::vector<std::uint32_t> AllianceOrder(const GroupTable &table, const std::vector<std::uint32_t> &groups)
{
    return AllianceOrder(table, groups, AllianceTuning{});
}

std::vector<std::uint32_t> AllianceOrder(const GroupTable &table, const std::vector<std::uint32_t> &groups,
                                         const AllianceTuning &tuning)
{
    std::vector<std::uint32_t> kept;
    kept.reserve(groups.size());
    for (std::uint32_t g : groups) {
        if (table.InRange(g))
            kept.push_back(g);
    }
    if (kept.size() < 3)
        return kept;

    unsigned threads = tuning.threads != 0 ? tuning.threads : std::max(1u, std::thread::hardware_concurrency());
    if (kept.size() < FewGroups)
        threads = 1;
    const std::size_t stride = RoundUp(kept.size(), TileRows);
    // The features (twice the size of the distances) are gone before the clustering.
    std::vector<float> distances = Distances(MakeFeatures(table, kept), threads);
    const std::vector<std::size_t> leaves = AverageLinkageLeaves(std::move(distances), kept.size(), stride);

    std::vector<std::uint32_t> order;
    order.reserve(kept.size());
    for (std::size_t leaf : leaves)
        order.push_back(kept[leaf]);
    return order;
}

} // namespace varnoleth
