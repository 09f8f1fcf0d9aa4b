#pragma once
// What every benchmark of the core and the command line shares: generated
// tables, the best time of a few runs, a sink that only counts, and the
// memory of this process.

#include "files/SafeWrite.h"
#include "table/GroupTable.h"
#include "table/ValueKinds.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace varnoleth::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The best time of runs calls of f, in seconds: the one least disturbed by
// the rest of the machine.
template <typename F>
double BestOf(int runs, F &&f)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        best = std::min(best, Seconds(start));
    }
    return best;
}

// The seconds f takes.
template <typename F>
double Timed(F &&f)
{
    const auto start = Clock::now();
    f();
    return Seconds(start);
}

// The best of each function's times, each called runs times and giving the
// seconds it measured (Timed: what it does before and after stays untimed),
// the functions taken in turn: on a machine shared with other work, whose
// speed changes from one second to the next, each meets it at the same
// moments, so that the ratios between them hold.
template <typename... F>
std::array<double, sizeof...(F)> BestInTurn(int runs, F &&...f)
{
    std::array<double, sizeof...(F)> best;
    best.fill(1e300);
    for (int i = 0; i < runs; ++i) {
        std::size_t k = 0;
        ((best[k] = std::min(best[k], f()), ++k), ...);
    }
    return best;
}

// What the values of a generated table are.
enum class Values {
    Typical,  // one of the few values real files repeat
    Distinct, // a six-decimal value of its own, nearly every one different
};

// A table of groups "fc_grp_0", "fc_grp_1"…, every event value and rate
// generated as values says; shift is added to every rate (two tables that
// differ in every rate). The same arguments give the same table.
inline GroupTable Generated(std::uint32_t groups, Values values = Values::Typical, float shift = 0.0f)
{
    std::mt19937 rng(groups);
    const float typical[] = {0.0f, 0.0f, 0.0f, 0.05f, -0.05f, 0.25f, -0.4f, 0.35f, 0.123456f, -0.65f};
    std::uniform_int_distribution<int> micro(-999999, 999999);
    auto value = [&] {
        return values == Values::Distinct ? static_cast<float>(micro(rng)) / 1e6f
                                          : typical[rng() % std::size(typical)];
    };
    GroupTable t;
    for (std::uint32_t i = 0; i < groups; ++i)
        t.AddGroup("fc_grp_" + std::to_string(i));
    for (std::uint32_t i = 0; i < groups; ++i) {
        for (std::size_t k = 0; k < EventKindCount; ++k)
            SetEvent(t, ValueKinds[k].kind, i, value());
        for (std::uint32_t j = 0; j < groups; ++j)
            t.SetEmpathy(i, j, value() + shift);
    }
    return t;
}

// Counts the text instead of keeping it: the cost of making it, as a save pays.
class CountingSink : public TextSink {
public:
    void Write(std::string_view piece) override { bytes += piece.size(); }
    std::size_t bytes = 0;
};

// Resident memory of this process in bytes, from /proc/self/status (0 where
// there is none): now (VmRSS) or at its peak (VmHWM). The peak is the
// process's own since it was started, unlike getrusage's, which keeps that of
// the process it was forked from.
inline long StatusBytes(const std::string &wanted)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == wanted) {
            status >> kb;
            return kb * 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}
inline long CurrentRss() { return StatusBytes("VmRSS:"); }
inline long PeakRss() { return StatusBytes("VmHWM:"); }

} // namespace varnoleth::bench
