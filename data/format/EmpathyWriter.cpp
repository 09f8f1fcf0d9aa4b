/*
 * Turns a GroupTable into [RepChangeEffects] text in CR LF lines. Each named group gets one
 * section, with its event lines and an empathy_rate line towards every other named group.
 * SectionParts is built once per write and holds the rate line prefixes, which WriteSection copies
 * and WrittenSectionLength matches. WriteSections either writes all sections in order or, for
 * large tables, has two threads make alternate runs of sections that reach the sink in run order.
 */
#include "EmpathyFile.h"
#include "files/PieceWriter.h"
#include "files/SafeWrite.h"
#include "NameIndex.h"
#include "SectionText.h"
#include "table/ValueKinds.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace varnoleth {

// Lays out every "empathy_rate = name, " prefix in one string and records each prefix's start and
// size by group index. Unnamed groups get no prefix and stay out of named, so they are never
// written and never rated towards.
SectionParts::SectionParts(std::vector<std::string_view> groupNames)
    : names(std::move(groupNames)), prefixStart(names.size(), 0), prefixSize(names.size(), 0)
{
    constexpr std::string_view Key = "empathy_rate = ", Comma = ", ";
    // This is the exact final length, so prefixes is allocated once.
    std::size_t size = PrefixCopy;
    for (std::string_view name : names)
        size += name.empty() ? 0 : Key.size() + name.size() + Comma.size();
    prefixes.reserve(size);
    for (std::uint32_t j = 0; j < names.size(); ++j) {
        if (names[j].empty())
            continue;
        named.push_back(j);
        prefixStart[j] = prefixes.size();
        prefixes.append(Key).append(names[j]).append(Comma);
        prefixSize[j] = prefixes.size() - prefixStart[j];
        // lineBytes is the sum of each prefix plus 10. It is the size estimate for one section,
        // used to choose threads and to size runs.
        lineBytes += prefixSize[j] + 10;
    }
    // With this padding, a PrefixCopy-byte copy from the start of any prefix, even the last one,
    // stays inside the string.
    prefixes.append(PrefixCopy, ' ');
}

namespace {

std::vector<std::string_view> NamesOf(const GroupTable &table)
{
    std::vector<std::string_view> names(table.GroupCount);
    for (std::uint32_t i = 0; i < table.GroupCount; ++i)
        names[i] = table.Groups[i].Name;
    return names;
}

} // namespace

SectionParts::SectionParts(const GroupTable &table) : SectionParts(NamesOf(table)) {}

void WriteSection(const TGroup &group, std::uint32_t i, const SectionParts &parts, PieceWriter &out,
                  ValueTexts &values)
{
    out.Put("[RepChangeEffects]\r\ngroup = ");
    out.Put(parts.names[i]);
    out.Put("\r\n");
    for (std::size_t k = 0; k < EventKindCount; ++k) {
        out.Put("event = ");
        out.Put(ValueKinds[k].name);
        out.Put(", ");
        out.PutValue(EventOf(group, ValueKinds[k].kind));
        out.Put("\r\n");
    }
    // Rate lines follow the order of named, and a group never gets a line towards itself.
    for (std::uint32_t j : parts.named) {
        if (j == i)
            continue;
        const std::string_view prefix = parts.RatePrefix(j);
        // Reserves room for the wider of the prefix and the fixed copy, plus the longest value
        // text and CR LF, so the raw writes below stay inside the buffer.
        out.Reserve(std::max(prefix.size(), SectionParts::PrefixCopy) + MaxValueTextLength + 2);
        char *p = out.Cursor();
        // A short prefix is copied as a fixed PrefixCopy bytes. The bytes past the prefix are
        // either overwritten by the value or left beyond the advanced cursor.
        if (prefix.size() <= SectionParts::PrefixCopy)
            std::memcpy(p, prefix.data(), SectionParts::PrefixCopy); // a fixed size: no call
        else
            std::memcpy(p, prefix.data(), prefix.size());
        p = values.Put(p + prefix.size(), group.Empathy[j]);
        p[0] = '\r';
        p[1] = '\n';
        out.Advance(p + 2);
    }
}

namespace {

// Whether the text at p begins with piece; if so, p moves past it. The rate
// line prefixes are mostly 16 to 32 bytes: compared as four words.
bool Skip(const char *&p, const char *end, std::string_view piece) noexcept
{
    const std::size_t n = piece.size();
    if (static_cast<std::size_t>(end - p) < n)
        return false;
    // For pieces of 16 to 32 bytes, the first 16 and last 16 bytes are compared, and the two
    // ranges overlap when n is under 32. For n = 20, this checks bytes 0 to 15 and bytes 4 to 19.
    const bool same = n >= 16 && n <= 32
                          ? SameEnds<std::uint64_t>(p, piece.data(), 16) &&
                                SameEnds<std::uint64_t>(p + n - 16, piece.data() + n - 16, 16)
                          : std::memcmp(p, piece.data(), n) == 0;
    if (same)
        p += n;
    return same;
}

// Whether a value in the written form and CR LF follow at p; if so, p moves past them.
bool SkipValueLine(const char *&p, const char *end) noexcept
{
    const std::size_t n = WrittenFormLength(p, end);
    if (n == 0 || static_cast<std::size_t>(end - p) < n + 2 || p[n] != '\r' || p[n + 1] != '\n')
        return false;
    p += n + 2;
    return true;
}

} // namespace

// Returns the number of bytes at the start of text that are laid out as WriteSection writes group
// i, or 0 if they are not. The layout is the same header, event names and rate prefixes in the
// same order, each followed by a value in written form and CR LF. Values are checked for form only
// and are not compared with the table.
std::size_t WrittenSectionLength(std::string_view text, std::uint32_t i, const SectionParts &parts)
{
    const char *const start = text.data();
    const char *const end = start + text.size();
    const char *p = start;
    if (parts.names[i].empty() || !Skip(p, end, "[RepChangeEffects]\r\ngroup = ") || !Skip(p, end, parts.names[i]) ||
        !Skip(p, end, "\r\n"))
        return 0;
    for (std::size_t k = 0; k < EventKindCount; ++k) {
        if (!Skip(p, end, "event = ") || !Skip(p, end, ValueKinds[k].name) || !Skip(p, end, ", ") ||
            !SkipValueLine(p, end))
            return 0;
    }
    for (std::uint32_t j : parts.named) {
        if (j != i && !(Skip(p, end, parts.RatePrefix(j)) && SkipValueLine(p, end)))
            return 0;
    }
    return static_cast<std::size_t>(p - start);
}

namespace {

// Collects the text of a run of sections.
class StringSink : public TextSink {
public:
    void Write(std::string_view piece) override { text.append(piece); }
    std::string text;
};

// Every section, one after another.
void WriteInOrder(const GroupTable &table, const SectionParts &parts, TextSink &sink)
{
    PieceWriter out(sink);
    ValueTexts values;
    for (std::uint32_t i : parts.named)
        WriteSection(table.Groups[i], i, parts, out, values);
    out.Flush();
}

// A large table's text is made by two threads, each making every other run of
// sections of about a MiB, and handed to the sink run by run in order. A
// failure stops both; the one of the earliest run is thrown.
void WriteSectionsOnTwoThreads(const GroupTable &table, const SectionParts &parts, TextSink &sink)
{
    const std::size_t count = parts.named.size();
    // perRun is at least 1, so a section larger than PieceSize forms a run by itself.
    const std::size_t perRun =
        std::max<std::size_t>(1, static_cast<std::size_t>(PieceSize / std::max<std::uint64_t>(parts.lineBytes, 1)));
    // Rounds up. With perRun 256 and 1000 named sections there are 4 runs: thread 0 makes runs 0
    // and 2, and thread 1 makes runs 1 and 3.
    const std::size_t runs = (count + perRun - 1) / perRun;

    std::mutex mutex;
    std::condition_variable turnChanged;
    std::size_t turn = 0; // the run whose text goes to the sink next
    bool failed = false;
    std::size_t failedRun = runs;
    std::exception_ptr failure;

    auto make = [&](std::size_t first) {
        StringSink text;
        PieceWriter out(text);
        ValueTexts values;
        for (std::size_t run = first; run < runs; run += 2) {
            try {
                // Each run is built without the lock, so both threads work at once; only the
                // hand-over to the sink waits for its turn.
                text.text.clear();
                for (std::size_t k = run * perRun; k < std::min(count, (run + 1) * perRun); ++k)
                    WriteSection(table.Groups[parts.named[k]], parts.named[k], parts, out, values);
                out.Flush();
                std::unique_lock lock(mutex);
                turnChanged.wait(lock, [&] { return turn == run || failed; });
                if (failed)
                    return;
                // Writing outside the lock lets the other thread record a failure in the meantime.
                // Order still holds because turn only moves after the write.
                lock.unlock();
                sink.Write(text.text); // runs reach the sink one at a time, in order
                lock.lock();
                ++turn;
                turnChanged.notify_all();
            } catch (...) {
                std::lock_guard lock(mutex);
                // Keeps the exception of the lowest failing run, whichever thread reports first.
                // The notify wakes a waiting thread so that it sees failed and returns.
                if (run < failedRun) {
                    failedRun = run;
                    failure = std::current_exception();
                }
                failed = true;
                turnChanged.notify_all();
                return;
            }
        }
    };

    std::thread second;
    try {
        second = std::thread(make, 1);
    } catch (const std::system_error &) {
        // Nothing has reached the sink yet, so all sections are written on this thread instead.
        WriteInOrder(table, parts, sink); // no second thread to be had
        return;
    }
    make(0);
    // The thread is joined before anything is thrown, because destroying a joinable std::thread
    // ends the program.
    second.join();
    if (failure)
        std::rethrow_exception(failure);
}

void WriteSections(const GroupTable &table, TextSink &sink)
{
    const SectionParts parts(table);
    // Two threads need at least 8 MiB of estimated text and at least two reported hardware
    // threads; a count of 0 means unknown. With 10-byte names, 1000 groups give lineBytes 37000
    // and an estimate of 37000000 bytes, so two threads are used. 400 such groups give 5920000, so
    // one thread is used.
    constexpr std::uint64_t WorthTwoThreads = std::uint64_t{8} << 20;
    if (parts.named.size() * parts.lineBytes >= WorthTwoThreads && std::thread::hardware_concurrency() >= 2) {
        WriteSectionsOnTwoThreads(table, parts, sink);
        return;
    }
    WriteInOrder(table, parts, sink);
}

} // namespace

void WriteEmpathy(const GroupTable &table, TextSink &sink) { WriteSections(table, sink); }

std::string EmpathyText(const GroupTable &table)
{
    StringSink sink;
    WriteSections(table, sink);
    return std::move(sink.text);
}

void SaveEmpathyFile(const std::string &path, const GroupTable &table)
{
    // WriteFileSafely supplies the sink that the whole text goes to.
    WriteFileSafely(path, [&table](TextSink &sink) { WriteSections(table, sink); });
}

void SaveEmpathyFile(const std::string &path) { SaveEmpathyFile(path, Table()); }

} // namespace varnoleth
