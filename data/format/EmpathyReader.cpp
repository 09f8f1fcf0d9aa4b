#include "EmpathyFile.h"
#include "files/FileSystem.h"
#include "FindingNotes.h"
#include "table/GroupsByName.h"
#include "LineParts.h"
#include "LineReader.h"
#include "ReadFindings.h"
#include "ReadTuning.h"
#include "table/ValueKinds.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

namespace varnoleth {

namespace {

// Compares with a literal of known length, which the compiler turns into a few loads.
template <std::size_t N>
bool Is(std::string_view text, const char (&literal)[N]) noexcept
{
    return text.size() == N - 1 && std::memcmp(text.data(), literal, N - 1) == 0;
}

float ReadNumber(std::string_view number) { return TextToSingle(number); }

// Copies or compares a short run of bytes with a few fixed-width moves that
// stay inside both runs, instead of a library call per line: the runs here
// (numbers, group names) are mostly 4 to 16 bytes long.
inline void CopyShort(char *to, const char *from, std::size_t n) noexcept
{
    if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

inline bool SameBytes(std::string_view a, std::string_view b) noexcept
{
    const std::size_t n = a.size();
    if (n != b.size())
        return false;
    if (n > 16)
        return std::memcmp(a.data(), b.data(), n) == 0;
    auto word = [](const char *p, std::size_t width) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, width);
        return w;
    };
    if (n >= 8) {
        return word(a.data(), 8) == word(b.data(), 8) && word(a.data() + n - 8, 8) == word(b.data() + n - 8, 8);
    }
    if (n >= 4) {
        return word(a.data(), 4) == word(b.data(), 4) && word(a.data() + n - 4, 4) == word(b.data() + n - 4, 4);
    }
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// Files repeat a handful of number texts millions of times (0, 0.05, -0.4…).
// Remembers the value of recent short texts; the conversion is a pure function
// of the text while a load runs, so the values are exactly those it gives.
class NumberCache {
public:
    // bytes: the size of the text read, which bounds how many numbers it can
    // hold; a short text gets a small cache.
    explicit NumberCache(std::uint64_t bytes)
    {
        while (slotBits_ < MostSlotBits && (std::uint64_t{64} << slotBits_) < bytes)
            ++slotBits_;
        slots_.resize(std::size_t{1} << slotBits_);
    }

    float Read(std::string_view text)
    {
        if (text.size() > MaxKey || bypass_)
            return ReadNumber(text);
        Entry key{};
        CopyShort(key.text, text.data(), text.size());
        key.length = static_cast<std::uint8_t>(text.size());
        std::uint64_t low, high;
        std::memcpy(&low, key.text, 8);
        std::memcpy(&high, key.text + 8, 8);
        Entry &slot = slots_[((low ^ (high * 31) ^ key.length) * 0x9E3779B97F4A7C15ULL) >> (64 - slotBits_)];
        if (slot.length == key.length && std::memcmp(slot.text, key.text, sizeof key.text) == 0) {
            ++hits_;
            return slot.value;
        }
        key.value = ReadNumber(text); // throws for a bad number: nothing is kept
        slot = key;
        // Where numbers rarely repeat (values spread over the whole range), the
        // look-up costs more than it saves: after a first sample, stop looking.
        if (++misses_ == Sample)
            bypass_ = hits_ < Sample / 4;
        return key.value;
    }

private:
    static constexpr std::size_t MaxKey = 15;
    static constexpr int MostSlotBits = 9;
    struct Entry {
        char text[16];
        std::uint8_t length = 0xFF; // matches no text
        float value = 0.0f;
    };
    static constexpr std::uint32_t Sample = 4096;
    int slotBits_ = 4;
    std::vector<Entry> slots_;
    std::uint32_t hits_ = 0;
    std::uint32_t misses_ = 0;
    bool bypass_ = false;
};

constexpr std::uint32_t NoGroup = std::numeric_limits<std::uint32_t>::max();

// Every group index by name, built once, so that a rate line costs one look-up
// instead of a comparison with every group. Each group also knows the first
// group of its name and the next one bearing it, so a name shared by several
// groups reaches them all in ascending order.
class NameIndex {
public:
    explicit NameIndex(const GroupTable &table)
        : table_(table), byName_(table), first_(table.GroupCount), next_(table.GroupCount, NoGroup)
    {
        const std::uint32_t n = table.GroupCount;
        std::vector<std::uint32_t> last(n, NoGroup); // per first group: the last one of its name so far
        for (std::uint32_t j = 0; j < n; ++j) {
            const std::uint32_t first = byName_.First(table.Groups[j].Name);
            first_[j] = first;
            if (last[first] != NoGroup)
                next_[last[first]] = j;
            last[first] = j;
        }
    }

    // The first group of that name, or NoGroup. Rate lines mostly list the
    // groups in file order, so the group after the last one found is tried
    // before the hash table.
    std::uint32_t First(std::string_view name)
    {
        if (guess_ < first_.size() && SameBytes(table_.Groups[guess_].Name, name))
            return first_[guess_++];
        const std::uint32_t first = byName_.First(name);
        if (first == GroupsByName::None)
            return NoGroup;
        guess_ = first + 1;
        return first;
    }
    std::uint32_t Next(std::uint32_t index) const { return next_[index]; }
    // The first group bearing the name of group j (j itself when it is the first).
    std::uint32_t FirstOfName(std::uint32_t j) const { return first_[j]; }

private:
    const GroupTable &table_;
    GroupsByName byName_;
    std::vector<std::uint32_t> first_;
    std::vector<std::uint32_t> next_;
    std::uint32_t guess_ = 0;
};

// Counts the sections and takes each one's name: the last "group" line of the
// section wins, none gives the empty name. Keeps where each section's header
// line begins, for dividing the file into parts. Stops keeping past MaxGroups.
template <typename Lines>
std::uint64_t ScanSections(Lines &lines, std::vector<std::string> &names, std::vector<std::uint64_t> &starts)
{
    std::uint64_t sections = 0;
    LineParts parts;
    PartNeeds needs;
    needs.groupValue = true;
    lines.SetNeeds(needs);
    while (lines.NextHeaderOrGroup(parts)) {
        if (Is(parts.line, "[RepChangeEffects]")) {
            if (++sections <= MaxGroups) {
                names.emplace_back();
                starts.push_back(lines.LineOffset());
            }
            continue;
        }
        if (sections != 0 && sections <= MaxGroups && parts.entry && Is(parts.key, "group")
            && !lines.TakeLongValue(names.back()))
            names.back().assign(parts.value);
    }
    return sections;
}

// Loading without a listener: every notice compiles away.
struct NoNotes {
    static constexpr bool active = false;
};

// A run of the file's bytes and the sections whose headers stand in it. The
// first part begins at the start of the file, every other one at a header.
struct Part {
    std::uint64_t from = 0;
    std::uint64_t to = FileLines::ToTheEnd;
    std::uint32_t firstSection = 0;
    std::uint32_t endSection = 0;
    std::uint64_t bytes = 0; // how many bytes it held when the sections were counted
};

// Tells a part that an earlier one has failed: its own work no longer counts.
struct EarlierFailure {
    std::atomic<std::size_t> first{std::numeric_limits<std::size_t>::max()};

    void Failed(std::size_t part)
    {
        std::size_t seen = first.load();
        while (part < seen && !first.compare_exchange_weak(seen, part)) {
        }
    }
    bool Before(std::size_t part) const { return first.load(std::memory_order_relaxed) < part; }
};

// A number text longer than any number is refused as the conversion would
// refuse it (its blanks at both ends are already gone), but the text of a line
// longer than a block is moved into the error instead of copied: it may be
// most of the file.
template <typename Lines>
void RefuseLongNumber(Lines &lines, const LineParts &parts)
{
    if (parts.number.size() <= MaxNumberTextLength)
        return;
    std::string text;
    if (lines.TakeLongNumber(text))
        throw ConvertError(std::move(text));
}

// Stores every event value and rate of one part's sections into a table
// already sized and named. A number is converted only where its line stores
// something. With notes, also tells them every line it does not take as written.
template <typename Lines, typename Notes>
void ReadValues(Lines &lines, GroupTable &table, const Part &part, Notes &notes, bool markSkipped,
                const EarlierFailure &failure, std::size_t partIndex)
{
    NameIndex index(table);
    NumberCache numbers(part.bytes);
    LineParts parts;
    TGroup *group = nullptr;
    std::uint32_t section = part.firstSection;
    if constexpr (Notes::active)
        notes.Start(table, markSkipped);
    while (lines.Next(parts)) {
        if (partIndex != 0 && (lines.LineNumber() & 1023) == 0 && failure.Before(partIndex))
            return;
        if (parts.line.empty())
            continue;
        if constexpr (Notes::active)
            notes.Line(lines.LineNumber(), parts);
        if (Is(parts.line, "[RepChangeEffects]")) {
            if (section == part.endSection)
                throw ReadError(); // the file changed between the two readings
            group = &table.Groups[section++];
            if constexpr (Notes::active)
                notes.Section(lines.LineNumber(), section - 1);
            continue;
        }
        if (group == nullptr || !parts.entry) {
            if constexpr (Notes::active)
                notes.Ignored(lines.LineNumber(), parts, group != nullptr);
            continue;
        }
        if (Is(parts.key, "empathy_rate")) {
            std::uint32_t j = index.First(parts.name);
            if constexpr (Notes::active)
                notes.Rate(lines.LineNumber(), parts, j);
            if (j == NoGroup)
                continue;
            RefuseLongNumber(lines, parts);
            const float rate = numbers.Read(parts.number);
            for (; j != NoGroup; j = index.Next(j)) {
                group->Empathy[j] = rate;
                if constexpr (Notes::active)
                    notes.RateStored(lines.LineNumber(), j);
            }
            if constexpr (Notes::active)
                notes.Stored(lines.LineNumber(), parts.number, rate);
        } else if (Is(parts.key, "event")) {
            if (float TGroup::*field = EventFieldByName(parts.name)) {
                RefuseLongNumber(lines, parts);
                group->*field = numbers.Read(parts.number);
                if constexpr (Notes::active) {
                    notes.Event(lines.LineNumber(), parts.name);
                    notes.Stored(lines.LineNumber(), parts.number, group->*field);
                }
            } else if constexpr (Notes::active) {
                notes.NoEvent(lines.LineNumber(), parts);
            }
        } else if constexpr (Notes::active) {
            notes.OtherKey(lines.LineNumber(), parts);
        }
    }
}

// Divides the file at section headers into at most `wanted` parts of about
// equal size.
std::vector<Part> SplitIntoParts(const std::vector<std::uint64_t> &starts, std::uint64_t size, unsigned wanted)
{
    const auto sections = static_cast<std::uint32_t>(starts.size());
    std::vector<Part> parts(1);
    for (unsigned t = 1; t < wanted; ++t) {
        const std::uint64_t target = size / wanted * t + size % wanted * t / wanted;
        const auto k = static_cast<std::uint32_t>(std::lower_bound(starts.begin(), starts.end(), target) - starts.begin());
        if (k == 0 || k >= sections || k <= parts.back().firstSection)
            continue;
        parts.back().to = starts[k];
        parts.back().endSection = k;
        Part next;
        next.from = starts[k];
        next.firstSection = k;
        parts.push_back(next);
    }
    parts.back().endSection = sections;
    for (Part &part : parts)
        part.bytes = std::min(part.to, size) - part.from;
    return parts;
}

unsigned PartsWanted(const ReadTuning &tuning, std::uint64_t size)
{
    constexpr unsigned MostParts = 8;
    std::uint64_t wanted = MostParts;
    if (tuning.bytesPerPart != 0)
        wanted = std::min<std::uint64_t>(wanted, std::max<std::uint64_t>(1, size / tuning.bytesPerPart));
    if (wanted == 1)
        return 1; // a small file: no need to ask the system (that costs a file read)
    static const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::uint64_t>(wanted, tuning.parts != 0 ? tuning.parts : processors));
}

// How a part ended: the lines it went through, or its error and where.
struct PartResult {
    std::uint64_t lines = 0;
    std::exception_ptr error;
    std::uint64_t errorLine = 0;
};

// Reads the values of every part, each on its own thread but the first, and
// throws the error of the first part in file order that failed, with its line
// counted from the start of the file.
template <typename Source, typename Notes>
void ReadParts(const Source &source, const std::vector<Part> &parts, GroupTable &table, const PartNeeds &needs,
               Notes &notes, bool markSkipped, const std::string &sourceName, bool threads)
{
    std::vector<PartResult> results(parts.size());
    EarlierFailure failure;
    auto run = [&](std::size_t i) {
        try {
            auto lines = source.Lines(parts[i].from, parts[i].to);
            lines.SetNeeds(needs);
            try {
                ReadValues(lines, table, parts[i], notes, markSkipped, failure, i);
                results[i].lines = lines.LineNumber();
            } catch (...) {
                results[i].errorLine = lines.LineNumber();
                throw;
            }
        } catch (...) {
            results[i].error = std::current_exception();
            failure.Failed(i);
        }
    };

    std::vector<std::thread> workers;
    std::vector<std::size_t> leftOver;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (!threads) {
            leftOver.push_back(i);
            continue;
        }
        try {
            workers.emplace_back(run, i);
        } catch (const std::system_error &) {
            leftOver.push_back(i); // no thread to be had: read it here
        }
    }
    run(0);
    for (std::size_t i : leftOver)
        run(i);
    for (std::thread &worker : workers)
        worker.join();

    std::uint64_t linesBefore = 0;
    for (const PartResult &result : results) {
        if (result.error) {
            try {
                std::rethrow_exception(result.error);
            } catch (DataError &e) {
                e.SetLocation(sourceName, linesBefore + result.errorLine);
                throw;
            }
        }
        linesBefore += result.lines;
    }
}

// Reads in two walks over the lines: sections and names first, so a rate line
// may name a group whose section comes later; then the values, into a fresh
// table that replaces the caller's only when everything was read. The second
// walk divides the file at section headers into parts read at once, where the
// file is large enough to pay for it and no listener waits for the findings
// in file order.
template <typename Source, typename Notes>
LoadOutcome Load(const Source &source, GroupTable &table, const std::string &sourceName, Notes &notes,
                 const ReadTuning &tuning)
{
    std::vector<std::string> names;
    std::vector<std::uint64_t> starts;
    auto lines = source.Lines(0, FileLines::ToTheEnd);
    const std::uint64_t sections = ScanSections(lines, names, starts);
    if (lines.Empty())
        return LoadOutcome::NothingToRead; // zero bytes: no line at all
    if (sections == 0)
        return LoadOutcome::NoSection;
    if (sections > MaxGroups) {
        TooManyGroupsError error(sections, MaxGroups);
        error.SetLocation(sourceName, 0);
        throw error;
    }

    GroupTable fresh;
    fresh.Reset(static_cast<std::uint32_t>(sections));
    PartNeeds needs;
    for (std::size_t i = 0; i < names.size(); ++i) {
        needs.rateName = std::max(needs.rateName, names[i].size() + 1);
        needs.rateValue = needs.rateValue || names[i].empty();
        fresh.Groups[i].Name = std::move(names[i]);
    }
    const std::uint64_t size = lines.EndOffset();
    const unsigned wanted = Notes::active ? 1 : PartsWanted(tuning, size);
    ReadParts(source, SplitIntoParts(starts, size, wanted), fresh, needs, notes, lines.SkippedByteOrderMark(),
              sourceName, tuning.threads);

    std::swap(table, fresh);
    return LoadOutcome::Replaced;
}

// Loads with the notes a listener asks for, or with none at all.
template <typename Source>
LoadOutcome LoadWith(const Source &source, GroupTable &table, const std::string &sourceName, ReadListener *listener,
                     const ReadTuning &tuning)
{
    if (listener == nullptr) {
        NoNotes none;
        return Load(source, table, sourceName, none, tuning);
    }
    FindingNotes notes(*listener);
    return Load(source, table, sourceName, notes, tuning);
}

// Line sources over the parts of a text in memory, or of an open file.
struct TextSource {
    std::string_view text;
    MemoryLines Lines(std::uint64_t from, std::uint64_t to) const
    {
        return MemoryLines(text.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(to, text.size()))),
                           static_cast<std::size_t>(from));
    }
};

struct FileSource {
    BlockSource &blocks;
    std::size_t blockSize;
    FileLines Lines(std::uint64_t from, std::uint64_t to) const { return FileLines(blocks, from, to, blockSize); }
};

} // namespace

LoadOutcome ReadEmpathyText(std::string_view bytes, GroupTable &table, const std::string &sourceName,
                            ReadListener *listener, const ReadTuning &tuning)
{
    return LoadWith(TextSource{bytes}, table, sourceName, listener, tuning);
}

LoadOutcome ReadEmpathyText(std::string_view bytes, GroupTable &table, const std::string &sourceName,
                            ReadListener *listener)
{
    return ReadEmpathyText(bytes, table, sourceName, listener, ReadTuning());
}

bool LoadEmpathyText(std::string_view bytes, GroupTable &table, const std::string &sourceName)
{
    return ReadEmpathyText(bytes, table, sourceName) != LoadOutcome::NothingToRead;
}

LoadOutcome ReadEmpathyFile(const std::string &path, GroupTable &table, ReadListener *listener,
                            const ReadTuning &tuning)
{
    const fs::PathInfo info = fs::Examine(path);
    if (info.kind == fs::PathKind::Unknown)
        throw OpenError(path, info.error);
    if (info.kind != fs::PathKind::Regular)
        return LoadOutcome::NothingToRead; // no file, or a folder, FIFO or device
    std::string reason;
    fs::File file = fs::OpenForReading(path, reason);
    if (!file.IsOpen())
        throw OpenError(path, reason);
    FileBlocks blocks(file);
    return ReadEmpathyBlocks(blocks, table, path, listener, tuning);
}

LoadOutcome ReadEmpathyBlocks(BlockSource &blocks, GroupTable &table, const std::string &sourceName,
                              ReadListener *listener, const ReadTuning &tuning)
{
    try {
        return LoadWith(FileSource{blocks, tuning.blockSize}, table, sourceName, listener, tuning);
    } catch (DataError &e) {
        if (e.File().empty())
            e.SetLocation(sourceName, 0); // failed while the sections were counted
        throw;
    }
}

LoadOutcome ReadEmpathyFile(const std::string &path, GroupTable &table, ReadListener *listener)
{
    return ReadEmpathyFile(path, table, listener, ReadTuning());
}

bool LoadEmpathyFile(const std::string &path, GroupTable &table)
{
    return ReadEmpathyFile(path, table) != LoadOutcome::NothingToRead;
}

bool LoadEmpathyFile(const std::string &path) { return LoadEmpathyFile(path, Table()); }

} // namespace varnoleth
