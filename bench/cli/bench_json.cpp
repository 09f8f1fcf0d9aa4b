// Time and peak memory of varnoleth-cli's JSON (and of the commands it is
// measured against) at 2000 groups, the program run as a user runs it.
//
// Makes, in a temporary folder, two 2000-group files (every pair rated, each
// rate of the second differing from the first, so diff finds four million
// changes), a 15 MB file of junk lines, and a CSV with a header of fifty
// million commas. Runs each command three times with its output going to the
// null device, and prints the best wall time and the peak resident memory of
// the process, against the budget: the rate tables the command holds (4 bytes
// a pair) plus 32 MB, and that budget with the inputs added, for a reader that
// holds its input whole (the CSV is read whole).
//
//   bench_json [path/to/varnoleth-cli]

#include "BenchSupport.h"
#include "format/EmpathyFile.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace varnoleth;
using namespace varnoleth::bench;

namespace {

struct Run {
    double seconds = 0;
    double peakMb = 0;
    int status = 0;
};

// Runs the program with the arguments, standard output to the null device.
Run Measure(const std::vector<std::string> &args)
{
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage{};
    ::wait4(child, &status, 0, &usage);
    Run run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

Run Best(const std::vector<std::string> &args)
{
    Run best;
    for (int k = 0; k < 3; ++k) {
        const Run run = Measure(args);
        if (k == 0 || run.seconds < best.seconds)
            best.seconds = run.seconds;
        best.peakMb = std::max(best.peakMb, run.peakMb);
        best.status = run.status;
    }
    return best;
}

double Mb(const std::filesystem::path &file) { return static_cast<double>(std::filesystem::file_size(file)) / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    const std::string cli = argc > 1 ? argv[1] : VARNOLETH_CLI;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench_json." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string a = (dir / "a.ini").string(), b = (dir / "b.ini").string();
    const std::string junk = (dir / "junk.ini").string(), csv = (dir / "commas.csv").string();
    SaveEmpathyFile(a, Generated(2000));
    SaveEmpathyFile(b, Generated(2000, Values::Typical, 1.0f));
    {
        std::ofstream out(junk, std::ios::binary);
        out << "[RepChangeEffects]\ngroup = a\n";
        for (int i = 0; i < 1500000; ++i)
            out << "junk line\n";
    }
    {
        std::ofstream out(csv, std::ios::binary);
        out << "group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion";
        out << std::string(50000000, ',') << "\r\nfc_grp_1,1" << std::string(50000003, ',') << "\r\n";
    }
    const double table = 2000.0 * 2000.0 * 4 / 1e6;
    const std::string out = (dir / "out.ini").string();

    struct Case {
        const char *name;
        std::vector<std::string> args;
        double tables;
        double inputsMb;
    };
    const Case cases[] = {
        {"export-csv", {cli, "export-csv", a}, 1, Mb(a)},
        {"export-json", {cli, "export-json", a}, 1, Mb(a)},
        {"diff --json", {cli, "diff", "--json", a, b}, 2, Mb(a) + Mb(b)},
        {"diff", {cli, "diff", a, b}, 2, Mb(a) + Mb(b)},
        {"lint --json (junk)", {cli, "lint", "--json", junk}, 0, Mb(junk)},
        {"lint --json --symmetry", {cli, "lint", "--json", "--symmetry", a}, 2, Mb(a)},
        {"import-csv (commas)", {cli, "import-csv", a, csv, "-o", out}, 1, Mb(a) + Mb(csv)},
    };
    std::printf("2000 groups: %s %.1f MB, %s %.1f MB; rate table %.1f MB\n\n", a.c_str(), Mb(a), b.c_str(), Mb(b), table);
    std::printf("%-24s %5s %8s %9s %14s %14s\n", "command", "exit", "best s", "peak MB", "tables+32 MB",
                "+ inputs MB");
    double csvSeconds = 0, jsonSeconds = 0;
    for (const Case &c : cases) {
        const Run run = Best(c.args);
        std::printf("%-24s %5d %8.3f %9.1f %14.1f %14.1f\n", c.name, run.status, run.seconds, run.peakMb,
                    c.tables * table + 32, c.tables * table + 32 + c.inputsMb);
        if (std::string(c.name) == "export-csv")
            csvSeconds = run.seconds;
        if (std::string(c.name) == "export-json")
            jsonSeconds = run.seconds;
    }
    std::printf("\nexport-json takes %.2f times the time of export-csv (goal: at most 2)\n", jsonSeconds / csvSeconds);
    std::filesystem::remove_all(dir);
    return 0;
}
