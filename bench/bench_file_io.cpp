// Load and save speed of empathy.ini files of 250 to 2000 groups.
//
// Generates clean files (the program's own layout, values like those of real
// files), then for each size prints the best of five runs of: a load; a load
// with a listener that keeps every finding, as lint and the window use it; the
// writer's formatting of the text alone (into a sink that discards it); a whole
// save, the flush to disk included; and `wc -l` reading the same file. Last, the
// peak memory of a fresh process that loads the file once, against the budget
// file + rate table + 32 MB. Best of five, since this machine's timings vary.
//
//   bench_file_io [folder]      (default: the system's temporary folder)

#include "FileStructure.h"
#include "TextFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace varnoleth;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Resident memory now, in bytes.
long CurrentRss()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kb;
            return kb * 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

GroupTable Generated(std::uint32_t groups)
{
    std::mt19937 rng(groups);
    const float typical[] = {0.0f, 0.0f, 0.0f, 0.05f, -0.05f, 0.25f, -0.4f, 0.35f, 0.123456f, -0.65f};
    GroupTable t;
    for (std::uint32_t i = 0; i < groups; ++i)
        t.AddGroup("fc_grp_" + std::to_string(i));
    for (std::uint32_t i = 0; i < groups; ++i) {
        t.SetObjectDestruction(i, -0.03f);
        t.SetMissionSuccess(i, 0.0859f);
        t.SetMissionFailure(i, -0.045f);
        t.SetMissionAbortion(i, -0.0675f);
        for (std::uint32_t j = 0; j < groups; ++j)
            t.SetEmpathy(i, j, typical[rng() % std::size(typical)]);
    }
    return t;
}

// Keeps what the reader noticed, as lint and the window do.
class KeepingListener : public ReadListener {
public:
    void Noticed(const Finding &finding) override { findings.push_back(finding); }
    std::vector<Finding> findings;
};

class DiscardSink : public TextSink {
public:
    void Write(std::string_view piece) override { bytes += piece.size(); }
    std::size_t bytes = 0;
};

template <typename F>
double BestOfFive(F &&f)
{
    double best = 1e300;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        f();
        best = std::min(best, Seconds(start));
    }
    return best;
}

// Peak resident memory that loading the file adds to a fresh process.
long LoadPeakInFreshProcess(const char *self, const std::string &file)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::execl(self, self, "--load-once", file.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    ::close(fds[1]);
    char buf[64] = {};
    const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return n > 0 ? std::atol(buf) : -1;
}

int LoadOnce(const std::string &file)
{
    const long before = CurrentRss();
    LoadEmpathyFile(file);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss * 1024 - before);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--load-once")
        return LoadOnce(argv[2]);
    const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();

    std::printf("%6s %8s %7s %7s %9s %9s %8s %7s %9s %7s %9s %8s %8s %9s\n", "groups", "lines", "MB", "load s",
                "load MB/s", "listen s", "listen +%", "format s", "format MB/s", "save s", "save MB/s", "wc -l s",
                "peak MB", "budget MB");
    for (std::uint32_t groups : {250u, 500u, 1000u, 2000u}) {
        const std::string file = (folder / ("bench-" + std::to_string(groups) + ".ini")).string();
        const std::string saved = file + ".saved";
        SaveEmpathyFile(file, Generated(groups));
        const double mb = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
        const double lines = static_cast<double>(groups) * (groups + 5);

        const double load = BestOfFive([&] {
            GroupTable t;
            LoadEmpathyFile(file, t);
        });
        const double listened = BestOfFive([&] {
            GroupTable t;
            KeepingListener listener;
            ReadEmpathyFile(file, t, &listener);
        });
        GroupTable table;
        LoadEmpathyFile(file, table);
        const double format = BestOfFive([&] {
            DiscardSink sink;
            WriteEmpathy(table, sink);
        });
        const double save = BestOfFive([&] { SaveEmpathyFile(saved, table); });
        const std::string wc = "wc -l < '" + file + "' > /dev/null";
        const double wcTime = BestOfFive([&] {
            if (std::system(wc.c_str()) != 0)
                std::fprintf(stderr, "wc failed\n");
        });
        const double peak = static_cast<double>(LoadPeakInFreshProcess(argv[0], file)) / 1e6;
        const double budget = mb + 4.0 * groups * groups / 1e6 + 32.0;

        std::printf("%6u %8.0f %7.1f %7.3f %9.0f %9.3f %8.0f%% %7.3f %9.0f %7.3f %9.0f %8.3f %8.1f %9.1f\n", groups,
                    lines, mb, load, mb / load, listened, 100.0 * (listened - load) / load, format, mb / format, save,
                    mb / save, wcTime, peak, budget);
        std::filesystem::remove(file);
        std::filesystem::remove(saved);
    }
    return 0;
}
