// Load and save speed of empathy.ini files of 250 to 2000 groups.
//
// First, the number path of the reader: nanoseconds per number text turned into
// its stored single, on the FPU's x87 format (where long double is it), on
// SoftExtended, and by TextToSingle's integer shortcut, which the reader uses.
//
// Generates clean files (the program's own layout, values like those of real
// files), then for each size prints the best of five runs of: a load; a load
// with a listener that keeps every finding, as lint and the window use it; the
// writer's formatting of the text alone (into a sink that discards it); a whole
// save, the flush to disk included; and `wc -l` reading the same file. Last, the
// peak memory of a fresh process that loads the file once, against the budget
// file + rate table + 32 MB. Best of five, since this machine's timings vary.
//
// Then the goals, each as a ratio to what the machine itself takes:
//  - loading a 2000-group file whose numbers are mostly distinct (so that no
//    number is converted twice) against `wc -l` of the same file; also read
//    in one part, to show what the parts on several threads bring;
//  - the same file loaded with a listener that keeps every finding (lint,
//    the window) against the plain load, and read as `varnoleth-cli check`
//    reads it (checked with a listener that counts the findings, no table
//    kept) against `wc -l`, in this process and in one of its own;
//  - normalizing a 1000-group file as `varnoleth-cli normalize` does (reading
//    and writing at once, NormalizeEmpathyFile) against the floor of any safe
//    save: reading the file once and writing the same bytes to a new file,
//    flushed to disk; for files in the program's layout (whose sections
//    normalize copies), and for the record one whose values carry all six
//    decimals (every value read and written anew);
//  - the peak memory of loading 200 MB files of one line each, and of a
//    listened load of 15 MB of junk lines (a finding each), against the
//    budget of file size + rate table + 32 MB.
//
//   bench_file_io [folder]      (default: the system's temporary folder)
//   bench_file_io --numbers     (the number path only)
//   bench_file_io --goals [folder]  (the goals' load, listened load, check and normalize only)

#include "BenchSupport.h"
#include "format/EmpathyFile.h"
#include "numbers/NumberText.h"
#include "format/ReadTuning.h"
#include "files/SafeWrite.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace varnoleth;
using namespace varnoleth::bench;

namespace {

// Keeps what the reader noticed, as lint and the window do.
class KeepingListener : public ReadListener {
public:
    void Noticed(const Finding &finding) override { findings.push_back(finding); }
    std::vector<Finding> findings;
};

// Counts what the reader noticed, as `varnoleth-cli check` does.
class CountingListener : public ReadListener {
public:
    void Noticed(const Finding &) override { ++count; }
    std::uint64_t count = 0;
};

// Processor time this process has taken so far, all threads, in seconds.
double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Reads the file once and writes the same bytes to a new file, flushed to disk:
// what any save that is safe against a crash must at least take.
// Reads the file once in blocks of 1 MiB, as the floor's copy does.
void ReadOnly(const std::string &from)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buffer(std::size_t{1} << 20);
    while (::read(in, buffer.data(), buffer.size()) > 0) {
    }
    ::close(in);
}

void CopyFlushed(const std::string &from, const std::string &to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<char> buffer(std::size_t{1} << 20);
    ssize_t n = 0;
    while ((n = ::read(in, buffer.data(), buffer.size())) > 0) {
        if (::write(out, buffer.data(), static_cast<std::size_t>(n)) != n)
            std::fprintf(stderr, "write failed\n");
    }
    ::fdatasync(out);
    ::close(in);
    ::close(out);
}

// wc -l of the file, with the start of its process.
void Wc(const std::string &file)
{
    const std::string wc = "wc -l < '" + file + "' > /dev/null";
    if (std::system(wc.c_str()) != 0)
        std::fprintf(stderr, "wc failed\n");
}

double WcSeconds(const std::string &file)
{
    return BestOf(5, [&] { Wc(file); });
}

// How a fresh process reads the file: a plain load, a load whose listener
// counts the findings, or as `varnoleth-cli check` reads it (CheckEmpathyFile,
// counting the findings, no table kept).
enum class Reading { Load, Listened, Check };
const char *const ReadingOption[] = {"--load-once", "--load-once-listened", "--check-once"};

// Peak resident memory that reading the file adds to a fresh process.
long LoadPeakInFreshProcess(const char *self, const std::string &file, Reading reading = Reading::Load)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::execl(self, self, ReadingOption[static_cast<int>(reading)], file.c_str(), static_cast<char *>(nullptr));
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

int LoadOnce(const std::string &file, Reading reading)
{
    const long before = CurrentRss();
    try {
        CountingListener counting;
        if (reading == Reading::Check)
            CheckEmpathyFile(file, &counting);
        else
            ReadEmpathyFile(file, Table(), reading == Reading::Listened ? &counting : nullptr);
    } catch (const DataError &) {
        // the peak up to the error counts just the same
    }
    std::printf("%ld\n", PeakRss() - before);
    return 0;
}


// Goals: loading at most 3 times `wc -l` of the same file; a listened load at
// most 1.2 times a plain one; check at most 3 times `wc -l`.
void GoalLoad(const char *self, const std::filesystem::path &folder)
{
    const std::string file = (folder / "bench-distinct-2000.ini").string();
    SaveEmpathyFile(file, Generated(2000, Values::Distinct));
    const double mb = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    ReadTuning onePart;
    onePart.parts = 1;
    double cpu = 0;
    // All in turn, wc -l too, so that every ratio compares like moments.
    const auto [wc, sequential, load, listened, check, checkProcess] = BestInTurn(
        5, [&] { return Timed([&] { Wc(file); }); },
        [&] {
            return Timed([&] {
                GroupTable t;
                ReadEmpathyFile(file, t, nullptr, onePart);
            });
        },
        [&] {
            const double before = CpuSeconds();
            const double seconds = Timed([&] {
                GroupTable t;
                LoadEmpathyFile(file, t);
            });
            cpu += (CpuSeconds() - before) / 5;
            return seconds;
        },
        [&] {
            return Timed([&] {
                GroupTable t;
                KeepingListener listener;
                ReadEmpathyFile(file, t, &listener);
            });
        },
        [&] {
            return Timed([&] {
                CountingListener listener;
                CheckEmpathyFile(file, &listener);
            });
        },
        // As `varnoleth-cli check` runs: a process of its own, which meets
        // every page of the file's bytes fresh (wc -l is timed with its
        // process start too).
        [&] { return Timed([&] { LoadPeakInFreshProcess(self, file, Reading::Check); }); });
    std::printf("\nload, 2000 groups, mostly distinct numbers (%.1f MB): %.3f s in parts (processor %.3f s a load), "
                "%.3f s in one part; wc -l %.3f s: %.2f x wc -l (goal: at most 3)\n",
                mb, load, cpu, sequential, wc, load / wc);
    std::printf("listened load, the same file: %.3f s: %.2f x the plain load (goal: at most 1.2)\n", listened,
                listened / load);
    std::printf("check, the same file (read and checked, counting the findings): %.3f s: %.2f x wc -l (goal: at most "
                "3)\n",
                check, check / wc);
    std::printf("check in a process of its own, as the command runs it: %.3f s: %.2f x wc -l (goal: at most 3)\n",
                checkProcess, checkProcess / wc);
    std::filesystem::remove(file);
}

// The text of table as a save writes it, but every value with all six
// decimals ("0.050000", "-1.000000"), as some tools write them: a normalize
// cannot copy such a section, it reads and writes every value.
std::string WithSixDecimals(const GroupTable &table)
{
    std::string text;
    char number[64];
    auto line = [&](std::string_view start, float value) {
        std::snprintf(number, sizeof number, "%.6f", static_cast<double>(value));
        text.append(start).append(number).append("\r\n");
    };
    for (std::uint32_t i = 0; i < table.GroupCount; ++i) {
        const TGroup &group = table.Groups[i];
        text.append("[RepChangeEffects]\r\ngroup = ").append(group.Name).append("\r\n");
        for (std::size_t k = 0; k < EventKindCount; ++k)
            line("event = " + std::string(ValueKinds[k].name) + ", ", EventOf(group, ValueKinds[k].kind));
        for (std::uint32_t j = 0; j < table.GroupCount; ++j) {
            if (j != i)
                line("empathy_rate = " + table.Groups[j].Name + ", ", group.Empathy[j]);
        }
    }
    return text;
}

// Goal: normalize (NormalizeEmpathyFile, as `varnoleth-cli normalize IN -o
// OUT` runs it: reading and writing at once) at most 1.5 times reading the
// file once and writing its bytes flushed to disk, for files in the
// program's layout; files written otherwise are timed too, for the record.
// A load and a safe save one after the other are timed apart too, so the
// figures stay comparable.
void GoalSave(const std::filesystem::path &folder)
{
    enum class Shape { Typical, Distinct, SixDecimals };
    for (const Shape shape : {Shape::Typical, Shape::Distinct, Shape::SixDecimals}) {
        const std::string file = (folder / "bench-save-1000.ini").string();
        const std::string saved = file + ".saved";
        const GroupTable table = Generated(1000, shape == Shape::Typical ? Values::Typical : Values::Distinct);
        if (shape == Shape::SixDecimals)
            std::ofstream(file, std::ios::binary) << WithSixDecimals(table);
        else
            SaveEmpathyFile(file, table);
        const double mb = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
        double load = 1e300, save = 1e300, cpu = 0;
        // All in turn, so that normalize and its floor meet like moments.
        // Each writes a new file, as the floor does.
        const auto [apart, normalize, floor, read] = BestInTurn(
            5,
            [&] {
                std::filesystem::remove(saved);
                const auto start = Clock::now();
                GroupTable t;
                LoadEmpathyFile(file, t);
                const double loaded = Seconds(start);
                SaveEmpathyFile(saved, t);
                load = std::min(load, loaded);
                save = std::min(save, Seconds(start) - loaded);
                return Seconds(start);
            },
            [&] {
                std::filesystem::remove(saved);
                const double before = CpuSeconds();
                const double seconds = Timed([&] { NormalizeEmpathyFile(file, saved); });
                cpu += (CpuSeconds() - before) / 5;
                return seconds;
            },
            [&] {
                std::filesystem::remove(saved);
                return Timed([&] { CopyFlushed(file, saved); });
            },
            [&] { return Timed([&] { ReadOnly(file); }); });
        static_cast<void>(apart);
        const char *shapeName[] = {"typical numbers", "distinct numbers",
                                   "distinct numbers, all six decimals written out"};
        std::printf("normalize, 1000 groups, %s (%.1f MB): %.3f s (processor %.3f s; apart: load %.3f + save "
                    "%.3f), read once and write flushed %.3f s (the read alone %.3f): %.2f x the floor (%s)\n",
                    shapeName[static_cast<int>(shape)], mb, normalize, cpu, load, save, floor, read, normalize / floor,
                    shape == Shape::SixDecimals ? "no goal: every value read and written anew" : "goal: at most 1.5");
        std::filesystem::remove(file);
        std::filesystem::remove(saved);
    }
}

// Goal: the peak of loading a 200 MB file of one line within file + table + 32 MB.
void GoalPeak(const char *self, const std::filesystem::path &folder)
{
    constexpr std::size_t Size = 200'000'000;
    struct Shape {
        const char *what;
        std::string head;
        char fill;
        std::string tail;
    };
    const Shape shapes[] = {
        {"zero bytes, no line end", "", '\0', ""},
        {"'x', no '='", "", 'x', ""},
        {"a header and a comment", "[RepChangeEffects] ;", 'c', ""},
        {"blanks around a header", "", ' ', "[RepChangeEffects]   "},
        {"a group name", "[RepChangeEffects]\ngroup = ", 'n', ""},
        {"a rate towards no group", "[RepChangeEffects]\ngroup = a\nempathy_rate = ", 'r', ", 1"},
        {"a bad number (its error quotes it)", "[RepChangeEffects]\ngroup = a\nempathy_rate = a, ", '5', "x"},
    };
    const std::string file = (folder / "bench-long-line.ini").string();
    for (const Shape &shape : shapes) {
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << shape.head;
            const std::string chunk(1 << 20, shape.fill);
            for (std::size_t left = Size - shape.head.size() - shape.tail.size(); left > 0;) {
                const std::size_t n = std::min(left, chunk.size());
                out.write(chunk.data(), static_cast<std::streamsize>(n));
                left -= n;
            }
            out << shape.tail;
        }
        const double peak = static_cast<double>(LoadPeakInFreshProcess(self, file)) / 1e6;
        std::printf("peak loading a 200 MB line, %-36s %7.1f MB (budget %.1f MB)\n",
                    (std::string(shape.what) + ":").c_str(), peak, Size / 1e6 + 32.0 + 4e-6);
    }

    // 15 MB of junk lines of a few bytes each in one section, loaded with a listener that counts them.
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "[RepChangeEffects]\ngroup = a\n";
        std::mt19937 rng(15);
        for (std::size_t written = 0; written < 15'000'000;) {
            const std::string line = "junk" + std::to_string(rng() % 1000) + "\n";
            out << line;
            written += line.size();
        }
    }
    const double mb = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    const double peak = static_cast<double>(LoadPeakInFreshProcess(self, file, Reading::Listened)) / 1e6;
    std::printf("peak of a listened load of %.0f MB of junk lines (a finding each): %7.1f MB (budget %.1f MB)\n", mb,
                peak, mb + 32.0 + 4e-6);
    std::filesystem::remove(file);
}

// Nanoseconds per text of turning every text of the set into a single, best of
// five passes; *sum collects the singles' bits so that the work is not dropped
// and the paths can be compared.
template <typename F>
double NanosecondsPerNumber(const std::vector<std::string> &texts, std::size_t repeat, F &&convert, std::uint64_t *sum)
{
    const double best = BestOf(5, [&] {
        std::uint64_t s = 0;
        for (std::size_t r = 0; r < repeat; ++r) {
            for (const std::string &t : texts) {
                const float f = convert(std::string_view(t));
                std::uint32_t bits;
                std::memcpy(&bits, &f, sizeof bits);
                s += bits;
            }
        }
        *sum = s;
    });
    return best * 1e9 / static_cast<double>(texts.size() * repeat);
}

void PrintNumberPaths()
{
    // Numbers as files hold them, each repeated, then distinct six-decimal
    // numbers as the writer writes random values.
    std::vector<std::pair<std::string, std::vector<std::string>>> sets;
    for (const char *t : {"0", "-0.05", "0.400000", "0.123457"})
        sets.push_back({std::string("\"") + t + "\"", std::vector<std::string>(1000, t)});
    std::mt19937 rng(7);
    std::vector<std::string> distinct;
    for (int i = 0; i < 1000000; ++i)
        distinct.push_back(ValueToText(static_cast<float>(static_cast<int>(rng() % 2000001) - 1000000) / 1e6f));
    sets.push_back({"1,000,000 distinct", std::move(distinct)});

    std::printf("number text to single, ns per number (best of five)\n");
    std::printf("%-20s %10s %10s %10s %6s\n", "texts", "x87", "software", "shortcut", "same");
    for (const auto &[name, texts] : sets) {
        const std::size_t repeat = texts.size() < 2000 ? 1000 : 1;
        std::uint64_t x87 = 0, software = 0, shortcut = 0;
        char x87Figure[16] = "n/a";
#if VARNOLETH_X87_EXTENDED
        std::snprintf(x87Figure, sizeof x87Figure, "%.1f",
                      NanosecondsPerNumber(texts, repeat, [](std::string_view t) { return NarrowToSingle(TextToValue(t)); }, &x87));
#endif
        const double softwareNs = NanosecondsPerNumber(
            texts, repeat, [](std::string_view t) { return soft::NarrowToSingle(soft::TextToValue(t)); }, &software);
        const double shortcutNs = NanosecondsPerNumber(texts, repeat, [](std::string_view t) { return TextToSingle(t); }, &shortcut);
        const bool same = software == shortcut && (!VARNOLETH_X87_EXTENDED || x87 == software);
        std::printf("%-20s %10s %10.1f %10.1f %6s\n", name.c_str(), x87Figure, softwareNs, shortcutNs, same ? "yes" : "NO");
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    for (const Reading reading : {Reading::Load, Reading::Listened, Reading::Check}) {
        if (argc == 3 && std::string(argv[1]) == ReadingOption[static_cast<int>(reading)])
            return LoadOnce(argv[2], reading);
    }
    if (argc >= 2 && std::string(argv[1]) == "--goals") {
        const std::filesystem::path folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(folder);
        GoalLoad(argv[0], folder);
        GoalSave(folder);
        return 0;
    }
    PrintNumberPaths();
    if (argc == 2 && std::string(argv[1]) == "--numbers")
        return 0;
    const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(folder); // the figures' files are made there

    std::printf("%6s %8s %7s %7s %9s %9s %8s %7s %9s %7s %9s %8s %8s %9s\n", "groups", "lines", "MB", "load s",
                "load MB/s", "listen s", "listen +%", "format s", "format MB/s", "save s", "save MB/s", "wc -l s",
                "peak MB", "budget MB");
    for (std::uint32_t groups : {250u, 500u, 1000u, 2000u}) {
        const std::string file = (folder / ("bench-" + std::to_string(groups) + ".ini")).string();
        const std::string saved = file + ".saved";
        SaveEmpathyFile(file, Generated(groups));
        const double mb = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
        const double lines = static_cast<double>(groups) * (groups + 5);

        const double load = BestOf(5, [&] {
            GroupTable t;
            LoadEmpathyFile(file, t);
        });
        const double listened = BestOf(5, [&] {
            GroupTable t;
            KeepingListener listener;
            ReadEmpathyFile(file, t, &listener);
        });
        GroupTable table;
        LoadEmpathyFile(file, table);
        const double format = BestOf(5, [&] {
            CountingSink sink;
            WriteEmpathy(table, sink);
        });
        const double save = BestOf(5, [&] { SaveEmpathyFile(saved, table); });
        const double wcTime = WcSeconds(file);
        const double peak = static_cast<double>(LoadPeakInFreshProcess(argv[0], file)) / 1e6;
        const double budget = mb + 4.0 * groups * groups / 1e6 + 32.0;

        std::printf("%6u %8.0f %7.1f %7.3f %9.0f %9.3f %8.0f%% %7.3f %9.0f %7.3f %9.0f %8.3f %8.1f %9.1f\n", groups,
                    lines, mb, load, mb / load, listened, 100.0 * (listened - load) / load, format, mb / format, save,
                    mb / save, wcTime, peak, budget);
        std::filesystem::remove(file);
        std::filesystem::remove(saved);
    }

    GoalLoad(argv[0], folder);
    GoalSave(folder);
    GoalPeak(argv[0], folder);
    return 0;
}
