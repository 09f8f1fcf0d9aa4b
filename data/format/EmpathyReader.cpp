// The reader of empathy.ini.
//
// The file is read whole into memory, then walked twice. The first walk finds
// the sections and their names, so that a rate line may name a group whose
// section comes later. The second stores the values into a fresh table, which
// replaces the caller's only when everything was read. On a large file the
// second walk runs in parts that begin at section headers, one thread a part:
// each part writes only its own sections' groups, and notes what a listener
// is to hear apart (FindingNotes.h). The calling thread takes the parts in
// file order: it tells their notes, counts their lines, and throws the first
// error in file order with its line. So a load in parts hears, stores and
// fails exactly as a load in one part.

#include "EmpathyFile.h"
#include "files/FileSystem.h"
#include "files/WholeFile.h"
#include "FindingNotes.h"
#include "LineParts.h"
#include "LineReader.h"
#include "NameIndex.h"
#include "ReadTuning.h"
#include "SectionText.h"
#include "files/SafeWrite.h"
#include "table/ValueKinds.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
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

// What the first walk finds: how many sections, and for each (up to
// MaxGroups) its name, the value of its last "group" line (a view into the
// text), and where its header line begins.
struct Sections {
    std::uint64_t count = 0;
    std::vector<std::string_view> names;
    std::vector<std::size_t> starts;
    // A "group" line above the first header: it names the section above,
    // when the text is a chunk of a larger one.
    std::optional<std::string_view> nameAbove;
};

// The first walk over [from, to) of the text; from is 0 or a line start.
Sections FindSections(std::string_view text, std::size_t from, std::size_t to)
{
    Sections found;
    LineReader lines(text.substr(0, to), from);
    LineParts parts;
    while (lines.NextHeaderOrGroup(parts)) {
        if (Is(parts.line, "[RepChangeEffects]")) {
            if (++found.count <= MaxGroups) {
                found.names.emplace_back();
                found.starts.push_back(lines.LineOffset());
            }
        } else if (found.count <= MaxGroups && parts.entry && Is(parts.key, "group")) {
            (found.count == 0 ? found.nameAbove.emplace() : found.names.back()) = parts.value;
        }
    }
    return found;
}

// The first line start at or after `at` (0 < at <= the size of the text).
std::size_t LineStartFrom(std::string_view text, std::size_t at)
{
    const char *end = text.data() + text.size();
    const char *semicolon = nullptr;
    const char *q = FindLineEnd(text.data() + at - 1, end, semicolon); // the end of the line holding byte at - 1
    return q == end ? text.size() : static_cast<std::size_t>(q + BreakLength(q, end) - text.data());
}

// Runs work(0) to work(n - 1) at once, each on its own thread but the first
// (one after another here where threads are not to be used or cannot be had),
// and throws what the first of them in order threw.
template <typename Work>
void RunAtOnce(std::size_t n, bool threads, Work &&work)
{
    std::vector<std::exception_ptr> failures(n);
    auto run = [&](std::size_t k) {
        try {
            work(k);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    std::size_t k = 1;
    for (; k < n && threads; ++k) {
        try {
            workers.emplace_back(run, k);
        } catch (const std::system_error &) {
            break;
        }
    }
    run(0);
    for (; k < n; ++k)
        run(k);
    for (std::thread &worker : workers)
        worker.join();
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

// The first walk in chunks at once, joined in file order. Each chunk begins
// at the first line start at or after its share of the bytes.
Sections FindSections(std::string_view text, unsigned chunks, bool threads)
{
    std::vector<std::size_t> cuts(1, 0);
    for (unsigned c = 1; c < chunks; ++c)
        cuts.push_back(LineStartFrom(text, std::max<std::size_t>({1, cuts.back(), text.size() / chunks * c})));
    cuts.push_back(text.size());
    std::vector<Sections> found(chunks);
    RunAtOnce(chunks, threads, [&](std::size_t c) { found[c] = FindSections(text, cuts[c], cuts[c + 1]); });

    Sections all = std::move(found[0]); // its group lines above the first header name nothing
    for (unsigned c = 1; c < chunks; ++c) {
        Sections &next = found[c];
        if (next.nameAbove && all.count != 0 && all.count <= MaxGroups)
            all.names.back() = *next.nameAbove;
        const std::size_t kept = std::min(next.names.size(), MaxGroups - all.names.size());
        all.names.insert(all.names.end(), next.names.begin(), next.names.begin() + kept);
        all.starts.insert(all.starts.end(), next.starts.begin(), next.starts.begin() + kept);
        all.count += next.count;
    }
    return all;
}

// A run of the text and the sections whose headers stand in it. The first
// part begins at the start of the text, every other one at a header.
struct Part {
    std::size_t from = 0, to = 0;
    std::uint32_t firstSection = 0;
};

// Divides the text at section headers into at most `wanted` parts of about
// equal size.
std::vector<Part> SplitIntoParts(const std::vector<std::size_t> &starts, std::size_t size, unsigned wanted)
{
    const auto sections = static_cast<std::uint32_t>(starts.size());
    std::vector<Part> parts(1);
    for (unsigned t = 1; t < wanted; ++t) {
        const auto k = static_cast<std::uint32_t>(
            std::lower_bound(starts.begin(), starts.end(), size / wanted * t) - starts.begin());
        if (k == 0 || k >= sections || k <= parts.back().firstSection)
            continue;
        parts.back().to = starts[k];
        parts.push_back(Part{starts[k], 0, k});
    }
    parts.back().to = size;
    return parts;
}

// How many sections part k of parts holds, of groups in all.
std::uint32_t SectionsIn(const std::vector<Part> &parts, std::size_t k, std::uint32_t groups)
{
    return (k + 1 < parts.size() ? parts[k + 1].firstSection : groups) - parts[k].firstSection;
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

// Tells later parts that a part has failed: their work no longer counts.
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

// A number text longer than any number, refused as the conversion would
// refuse it. Its error is made only when the load is over, so that a text
// that may be most of the file is moved out of it rather than copied.
struct LongNumber {
    std::string_view text;
};

// Loading without a listener: every notice compiles away.
struct NoNotes {
    static constexpr bool active = false;
};

// A load that writes what it reads copies the sections that are already in
// the written layout (WrittenSectionLength) as they stand: reading their
// values and writing them again would give the same bytes. Only where every
// named group's name is its own and of plain characters, so that the lines
// of such a section can mean nothing but what the writer meant by them.
struct WrittenSections {
    WrittenSections(std::string_view text, const std::vector<std::size_t> &starts, const SectionParts &parts)
        : text(text), starts(starts), parts(parts), copied(starts.size(), 0)
    {
    }

    // Section i's bytes, from its header to the next one or the end.
    std::string_view Section(std::uint32_t i) const
    {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        return text.substr(starts[i], end - starts[i]);
    }
    // The lines of a section that is copied: its header, its group line, the
    // events, and a rate towards every other named group.
    std::uint64_t Lines() const { return 2 + EventKindCount + (parts.named.size() - 1); }

    std::string_view text;
    const std::vector<std::size_t> &starts;
    const SectionParts &parts;
    std::vector<char> copied; // 1 for a section copied; each set by the thread reading its part
};

// Whether every named group's name is its own and made of letters, digits,
// '_', '-' and '.', which no line splits otherwise.
bool PlainOwnNames(const std::vector<std::string_view> &names, const NameIndex &index)
{
    for (std::uint32_t j = 0; j < names.size(); ++j) {
        if (names[j].empty())
            continue;
        if (index.Next(j) != NameIndex::None)
            return false;
        for (const char c : names[j]) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '_' || c == '-' || c == '.';
            if (!plain)
                return false;
        }
    }
    return true;
}

// Stores every event value and rate of one part's sections into a table of
// as many groups as the file has, making each group's rate row at its header.
// A number is converted only where its line stores something. With notes,
// also notes every line it does not take as written.
template <typename Notes>
class PartReader {
public:
    // rowBytes: the memory of the part's rows, made ready at the first one.
    // Where values are not kept, every section's values go to one row of the
    // reader's own, and the table's groups get none.
    PartReader(std::string_view text, const Part &part, GroupTable &table, const NameIndex &names, Notes &notes,
               std::size_t rowBytes, WrittenSections *written, bool keepValues)
        : lines_(text.substr(0, part.to), part.from), table_(table), names_(names), notes_(notes),
          written_(written), unpreparedRows_(keepValues ? rowBytes : 0), keepValues_(keepValues),
          section_(part.firstSection)
    {
    }

    // Reads on to the end of the part (true), or until its notes are full
    // (false: run again once they are told). Stops early, as if at the end,
    // once an earlier part has failed.
    bool Run(const EarlierFailure &failure, std::size_t k)
    {
        LineParts parts;
        for (;;) {
            if constexpr (Notes::active) {
                if (notes_.Full())
                    return false;
            }
            if (!lines_.Next(parts))
                return true;
            const std::uint64_t line = lines_.LineNumber();
            if (k != 0 && (line & 1023) == 0 && failure.Before(k))
                return true;
            if (!parts.line.empty())
                Take(line, parts);
        }
    }

    std::uint64_t Lines() const { return lines_.LineNumber(); }

private:
    void Take(std::uint64_t line, const LineParts &parts)
    {
        if constexpr (Notes::active)
            notes_.Line(line, parts);
        if (Is(parts.line, "[RepChangeEffects]")) {
            if constexpr (!Notes::active) {
                if (written_ != nullptr && CopyWritten(section_)) {
                    ++section_;
                    group_ = nullptr;
                    return;
                }
            }
            if (unpreparedRows_ != 0) {
                // The thread that reads the part makes its rows: its
                // allocator gets their memory ready in one go.
                fs::PrepareAllocations(unpreparedRows_);
                unpreparedRows_ = 0;
            }
            if (keepValues_) {
                group_ = &table_.Groups[section_++];
                group_->Empathy.assign(table_.GroupCount, 0.0f);
            } else {
                ++section_;
                group_ = &discarded_;
                if (discarded_.Empathy.size() != table_.GroupCount)
                    discarded_.Empathy.resize(table_.GroupCount); // what it holds is never read
            }
            if constexpr (Notes::active)
                notes_.Section(line, section_ - 1);
            return;
        }
        if (group_ == nullptr || !parts.entry) {
            if constexpr (Notes::active)
                notes_.Ignored(line, parts, group_ != nullptr);
            return;
        }
        if (Is(parts.key, "empathy_rate")) {
            std::uint32_t j = FirstNamed(parts.name);
            if constexpr (Notes::active)
                notes_.Rate(line, parts, j);
            if (j == NameIndex::None)
                return;
            bool plain = false;
            const float rate = Number(parts.number, plain);
            for (; j != NameIndex::None; j = names_.Next(j)) {
                group_->Empathy[j] = rate;
                if constexpr (Notes::active)
                    notes_.RateStored(line, j);
            }
            if constexpr (Notes::active)
                notes_.Stored(line, parts.number, rate, plain);
        } else if (Is(parts.key, "event")) {
            if (const std::optional<ValueKind> kind = EventKindByName(parts.name)) {
                float &value = EventOf(*group_, *kind);
                bool plain = false;
                value = Number(parts.number, plain);
                if constexpr (Notes::active) {
                    notes_.Event(line, parts.name);
                    notes_.Stored(line, parts.number, value, plain);
                }
            } else if constexpr (Notes::active) {
                notes_.NoEvent(line, parts);
            }
        } else if constexpr (Notes::active) {
            notes_.OtherKey(line, parts);
        }
    }

    // Whether section i, whose header was just handed out, is copied as it
    // stands; if so, its lines are passed over.
    bool CopyWritten(std::uint32_t i)
    {
        const std::string_view section = written_->Section(i);
        if (WrittenSectionLength(section, i, written_->parts) != section.size())
            return false;
        written_->copied[i] = 1;
        constexpr std::size_t Header = sizeof "[RepChangeEffects]\r\n" - 1;
        lines_.PassOver(section.size() - Header, written_->Lines() - 1);
        return true;
    }

    // The first group of that name, or None. Rate lines mostly list the
    // groups in file order, so the group after the last one found is tried
    // before the hash table.
    std::uint32_t FirstNamed(std::string_view name)
    {
        if (guess_ < table_.GroupCount && SameName(names_.Name(guess_), name))
            return names_.FirstOfName(guess_++);
        const std::uint32_t first = names_.First(name);
        if (first != NameIndex::None)
            guess_ = first + 1;
        return first;
    }

    // With notes, also tells whether the text is a plain decimal that a
    // save writes back as it is, where the conversion sees that in passing.
    float Number(std::string_view text, bool &plain)
    {
        if (text.size() > MaxNumberTextLength)
            throw LongNumber{text};
        if constexpr (Notes::active)
            return TextToSingle(text, plain);
        return TextToSingle(text);
    }

    LineReader lines_;
    GroupTable &table_;
    const NameIndex &names_;
    Notes &notes_;
    WrittenSections *written_;
    std::size_t unpreparedRows_;
    bool keepValues_;
    TGroup discarded_; // where values are not kept: every section's
    TGroup *group_ = nullptr;
    std::uint32_t section_;
    std::uint32_t guess_ = 0;
};

// One part of a load: its notes, its reader, and how far it got. Each part's
// thread writes its own run all the time (the reader's place, its notes):
// runs never share a cache line (nor the pair a processor fetches at once),
// so that one thread's writes do not slow the other's reads.
template <typename Notes>
struct alignas(128) PartRun {
    // sections: how many sections the part holds, each of which makes a rate row.
    // written: where sections in the written layout are copied, or nullptr.
    // keepValues false: the values are read and checked, not stored.
    template <typename... NotesArgs>
    PartRun(std::string_view text, const Part &part, std::uint32_t sections, GroupTable &table,
            const NameIndex &names, WrittenSections *written, bool keepValues, NotesArgs &&...args)
        : notes(std::forward<NotesArgs>(args)...),
          reader(text, part, table, names, notes,
                 std::size_t{sections} * (std::size_t{table.GroupCount} * sizeof(float) + RowOverhead), written,
                 keepValues)
    {
    }
    // Reads on as the part's k-th run; an error is kept with its line, and
    // failure learns of it so that later parts stop early.
    void Read(EarlierFailure &failure, std::size_t k)
    {
        try {
            done = reader.Run(failure, k);
        } catch (...) {
            error = std::current_exception();
            errorLine = reader.Lines();
            done = true;
            failure.Failed(k);
        }
    }

    // What an allocator adds to a block, at most: its size and alignment.
    static constexpr std::size_t RowOverhead = 16;

    Notes notes;
    PartReader<Notes> reader;
    bool done = false;
    std::exception_ptr error;
    std::uint64_t errorLine = 0;
};

// Throws the error a part failed with, where it arose: the line counted from
// the start of the text.
[[noreturn]] void ThrowAt(const std::exception_ptr &error, std::uint64_t line, const std::string &sourceName,
                          FileBytes *owned)
{
    try {
        std::rethrow_exception(error);
    } catch (const LongNumber &number) {
        // Room for the quotes and words of the message and where it arose,
        // so that the message is made in place.
        const std::size_t room = 64 + sourceName.size();
        std::string text;
        if (owned != nullptr) {
            text = owned->MoveOut(number.text, room);
        } else {
            text.reserve(number.text.size() + room);
            text.append(number.text);
        }
        ConvertError converting(std::move(text));
        converting.SetLocation(sourceName, line);
        throw converting;
    } catch (DataError &failed) {
        failed.SetLocation(sourceName, line);
        throw;
    }
}

// Reads the parts at once, each until it ends, fails or holds its fill of
// notes; then takes them in file order on the calling thread: tells each
// part's notes (reading the part on here where it stopped for them), counts
// its lines, and throws the first error in file order.
template <typename Notes, typename... NotesArgs>
void ReadValues(std::string_view text, const std::vector<Part> &parts, GroupTable &table, const NameIndex &names,
                NoteTeller *teller, std::vector<std::uint64_t> &linesBefore, const std::string &sourceName,
                FileBytes *owned, bool threads, bool keepValues, NotesArgs &...notesArgs)
{
    std::deque<PartRun<Notes>> runs; // a deque: its items never move
    for (std::size_t k = 0; k < parts.size(); ++k)
        runs.emplace_back(text, parts[k], SectionsIn(parts, k, table.GroupCount), table, names, nullptr, keepValues,
                          notesArgs...);
    if constexpr (Notes::active)
        runs[0].notes.Start(LineReader(text).SkippedByteOrderMark());
    EarlierFailure failure;
    RunAtOnce(parts.size(), threads, [&](std::size_t k) { runs[k].Read(failure, k); });

    linesBefore.assign(1, 0);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        PartRun<Notes> &run = runs[k];
        for (;;) {
            if constexpr (Notes::active) {
                teller->Tell(k, run.notes.Notes());
                run.notes.Notes().clear();
            }
            if (run.done)
                break;
            run.Read(failure, k);
        }
        if (run.error)
            ThrowAt(run.error, linesBefore[k] + run.errorLine, sourceName, owned);
        linesBefore.push_back(linesBefore[k] + run.reader.Lines());
    }
}

// Names longer than this are not copied while a load runs: one may be most
// of the file.
constexpr std::size_t LongName = 256;

// Every rate line is compared with names: copied side by side into packed,
// they share a few cache lines instead of one each across the whole file. A
// long name stays where it is in the text.
std::vector<std::string_view> PackNames(std::vector<std::string_view> names, std::string &packed)
{
    std::size_t size = 0;
    for (std::string_view name : names)
        size += name.size() <= LongName ? name.size() : 0;
    packed.reserve(size); // never grows: the views into it stay valid
    for (std::string_view &name : names) {
        if (name.size() <= LongName) {
            packed.append(name);
            name = std::string_view(packed).substr(packed.size() - name.size());
        }
    }
    return names;
}

// What the first walk leaves for the second: the sections' names (packed
// where short), every group by name, and the headers where parts may begin.
// Not to be moved: the index refers to the names.
struct FirstWalk {
    FirstWalk() = default;
    FirstWalk(const FirstWalk &) = delete;
    FirstWalk &operator=(const FirstWalk &) = delete;

    std::uint32_t groups = 0;
    std::vector<std::size_t> starts;
    std::string packed;
    std::vector<std::string_view> names;
    std::optional<NameIndex> index;
};

// The first walk over text: NothingToRead (no line) or NoSection (no
// section), with nothing prepared, or Replaced, with walk ready for the
// values. Throws TooManyGroupsError.
LoadOutcome WalkFirst(std::string_view text, const std::string &sourceName, const ReadTuning &tuning, FirstWalk &walk)
{
    const LineReader start(text);
    if (start.Empty())
        return LoadOutcome::NothingToRead; // zero bytes: no line at all
    Sections sections = FindSections(text, PartsWanted(tuning, text.size()), tuning.threads);
    if (sections.count == 0)
        return LoadOutcome::NoSection;
    if (sections.count > MaxGroups) {
        TooManyGroupsError error(sections.count, MaxGroups);
        error.SetLocation(sourceName, 0);
        throw error;
    }
    walk.groups = static_cast<std::uint32_t>(sections.count);
    walk.starts = std::move(sections.starts);
    walk.names = PackNames(std::move(sections.names), walk.packed);
    walk.index.emplace(walk.names);
    return LoadOutcome::Replaced;
}

// A table of as many groups as the file has, without rows or names yet. The
// groups' rate rows are made by the parts, each its own sections'
// (PartReader): the system's cost of touching fresh memory is then shared by
// the threads, as the first touch of a row is.
GroupTable EmptyTable(std::uint32_t groups)
{
    GroupTable fresh;
    fresh.Groups.resize(groups);
    fresh.GroupCount = groups;
    return fresh;
}

// The second walk: reads every value of text into fresh (or, keepValues
// false, reads and checks them only), telling listener.
void ReadAll(std::string_view text, const FirstWalk &walk, GroupTable &fresh, const std::string &sourceName,
             ReadListener *listener, const ReadTuning &tuning, FileBytes *owned, bool keepValues = true)
{
    const std::vector<Part> parts = SplitIntoParts(walk.starts, text.size(), PartsWanted(tuning, text.size()));
    const NameIndex &names = *walk.index;
    const std::uint32_t groups = walk.groups;
    std::vector<std::uint64_t> linesBefore;
    if (listener == nullptr) {
        ReadValues<NoNotes>(text, parts, fresh, names, nullptr, linesBefore, sourceName, owned, tuning.threads,
                            keepValues);
        return;
    }
    listener->Reading(groups);
    NotesShared shared(names, groups);
    if (listener->WantsRateLines())
        shared.rateLines.assign(std::size_t{groups} * groups, 0);
    std::vector<std::uint32_t> firstSections;
    for (const Part &part : parts)
        firstSections.push_back(part.firstSection);
    NoteTeller teller(*listener, shared, firstSections, linesBefore);
    constexpr std::size_t NotesBytes = std::size_t{8} << 20;
    std::size_t held = tuning.notesHeld != 0 ? tuning.notesHeld : NotesBytes / sizeof(Note) / parts.size();
    ReadValues<PartNotes>(text, parts, fresh, names, &teller, linesBefore, sourceName, owned, tuning.threads,
                          keepValues, shared, held);
    teller.Finish(shared);
}

// The names were views while the text was read; now they are the table's own.
void GiveNames(const FirstWalk &walk, GroupTable &fresh, FileBytes *owned)
{
    for (std::uint32_t i = 0; i < walk.groups; ++i) {
        const std::string_view name = walk.names[i];
        fresh.Groups[i].Name = owned != nullptr && name.size() > LongName ? owned->MoveOut(name) : std::string(name);
    }
}

// The second walk and the names: fresh holds what text says.
void FillTable(std::string_view text, const FirstWalk &walk, GroupTable &fresh, const std::string &sourceName,
               ReadListener *listener, const ReadTuning &tuning, FileBytes *owned)
{
    ReadAll(text, walk, fresh, sourceName, listener, tuning, owned);
    GiveNames(walk, fresh, owned);
}

// Reads text into table; owned, when given, holds the text and may give up
// its memory once a text is taken out of it.
LoadOutcome Load(std::string_view text, GroupTable &table, const std::string &sourceName, ReadListener *listener,
                 const ReadTuning &tuning, FileBytes *owned)
{
    FirstWalk walk;
    const LoadOutcome outcome = WalkFirst(text, sourceName, tuning, walk);
    if (outcome != LoadOutcome::Replaced)
        return outcome;
    GroupTable fresh = EmptyTable(walk.groups);
    FillTable(text, walk, fresh, sourceName, listener, tuning, owned);
    std::swap(table, fresh);
    return LoadOutcome::Replaced;
}

// Reads text as Load does, with its outcome, errors and findings, keeping
// only how many sections and named groups it has.
FileCheck Check(std::string_view text, const std::string &sourceName, ReadListener *listener,
                const ReadTuning &tuning, FileBytes *owned)
{
    FirstWalk walk;
    const LoadOutcome outcome = WalkFirst(text, sourceName, tuning, walk);
    if (outcome != LoadOutcome::Replaced)
        return FileCheck{outcome, 0, 0};
    GroupTable named = EmptyTable(walk.groups);
    ReadAll(text, walk, named, sourceName, listener, tuning, owned, false);
    GiveNames(walk, named, owned);
    return FileCheck{outcome, walk.groups, NamedGroupCount(named)};
}

// Reading and writing at once: the text is cut at section headers into runs
// of about this many bytes. A run's sections are written as soon as it and
// every run before it are read, while the threads read on.
constexpr std::size_t BytesPerRun = std::size_t{1} << 20;
constexpr std::size_t MostRuns = 512;

// The second walk of a load that writes what it reads: runs of sections are
// read on every processor; the lowest run read and not yet written is made
// into text before another is read; texts go to sink in file order. The
// first error in file order is thrown, as a load throws it, once every
// thread has stopped; a run that fails is never written, nor any run after it.
// Sections already in the written layout are copied rather than read and
// made again (WrittenSections).
void ReadAndWrite(std::string_view text, const FirstWalk &walk, GroupTable &fresh, const std::string &sourceName,
                  const ReadTuning &tuning, FileBytes *owned, TextSink &sink)
{
    const std::size_t wanted =
        tuning.parts != 0 ? tuning.parts : std::clamp<std::size_t>(text.size() / BytesPerRun, 1, MostRuns);
    const std::vector<Part> parts = SplitIntoParts(walk.starts, text.size(), static_cast<unsigned>(wanted));
    const std::size_t n = parts.size();
    const SectionParts sections(walk.names);
    std::optional<WrittenSections> written;
    if (PlainOwnNames(walk.names, *walk.index))
        written.emplace(text, walk.starts, sections);
    std::deque<PartRun<NoNotes>> runs;
    for (std::size_t k = 0; k < n; ++k)
        runs.emplace_back(text, parts[k], SectionsIn(parts, k, walk.groups), fresh, *walk.index,
                          written ? &*written : nullptr, true);

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> read(n, 0); // written under the mutex
    std::size_t nextRead = 0, nextText = 0, turn = 0;
    bool stop = false;
    std::size_t failedRun = n;   // the run whose reading failed, if any
    std::exception_ptr writeFailure; // making or writing a text failed
    EarlierFailure failure;

    auto work = [&] {
        // Kept from run to run, so that its memory is touched once; a run's
        // text goes from it to the sink when its turn comes.
        PieceWriter out(sink, PieceWriter::WhenFlushed{});
        out.Reserve(BytesPerRun + BytesPerRun / 4); // a run's text at once, rather than by doubling
        ValueTexts values;
        std::unique_lock lock(mutex);
        // Within a handler, with the lock: making or writing a text failed.
        auto WritingFailed = [&] {
            if (!writeFailure)
                writeFailure = std::current_exception();
            stop = true;
            failure.Failed(0); // the reading stops too
            changed.notify_all();
        };
        for (;;) {
            changed.wait(lock, [&] { return stop || nextText == n || (read[nextText] != 0) || nextRead < n; });
            if (stop || nextText == n)
                return;
            if (read[nextText] != 0) {
                const std::size_t k = nextText++;
                if (runs[k].error) {
                    failedRun = k;
                    stop = true;
                    failure.Failed(k);
                    changed.notify_all();
                    return;
                }
                // Where every run before this one is written, the sink is this
                // thread's until the run is: its text goes out as it is made,
                // so that a run of one huge section is never held whole.
                out.HandOnInPieces(turn == k);
                lock.unlock();
                try {
                    const std::uint32_t end = k + 1 < n ? parts[k + 1].firstSection : walk.groups;
                    for (std::uint32_t i = parts[k].firstSection; i < end; ++i) {
                        if (written && written->copied[i] != 0)
                            out.Put(written->Section(i));
                        else if (!walk.names[i].empty())
                            WriteSection(fresh.Groups[i], i, sections, out, values);
                    }
                } catch (...) {
                    lock.lock();
                    WritingFailed();
                    return;
                }
                lock.lock();
                changed.wait(lock, [&] { return stop || turn == k; });
                if (stop)
                    return;
                lock.unlock();
                try {
                    out.Flush(); // one run at a time, in file order
                } catch (...) {
                    lock.lock();
                    WritingFailed();
                    return;
                }
                lock.lock();
                ++turn;
                changed.notify_all();
            } else {
                const std::size_t k = nextRead++;
                lock.unlock();
                runs[k].Read(failure, k);
                lock.lock();
                read[k] = 1;
                changed.notify_all();
            }
        }
    };

    static const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = tuning.threads ? std::min<std::size_t>(processors, n) : 1;
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error &) {
            break; // fewer threads: the work is the same
        }
    }
    work();
    for (std::thread &worker : workers)
        worker.join();

    if (failedRun < n) {
        std::uint64_t linesBefore = 0;
        for (std::size_t k = 0; k < failedRun; ++k)
            linesBefore += runs[k].reader.Lines();
        ThrowAt(runs[failedRun].error, linesBefore + runs[failedRun].errorLine, sourceName, owned);
    }
    if (writeFailure)
        std::rethrow_exception(writeFailure);
}

// The bytes of the file at path, or none where there is nothing to read (no
// such file, a folder). A FIFO or device is read as the stream it is.
std::optional<FileBytes> ReadInputFile(const std::string &path)
{
    const fs::PathInfo info = fs::Examine(path);
    if (info.kind == fs::PathKind::Unknown)
        throw OpenError(path, info.error);
    if (info.kind == fs::PathKind::Missing || info.kind == fs::PathKind::Directory)
        return std::nullopt;
    return ReadWholeFile(path);
}

// Loads text and writes its table to out, as Load and SaveEmpathyFile would.
LoadOutcome Normalize(std::string_view text, const std::string &sourceName, const std::string &out,
                      const ReadTuning &tuning, FileBytes *owned)
{
    FirstWalk walk;
    const LoadOutcome outcome = WalkFirst(text, sourceName, tuning, walk);
    if (outcome != LoadOutcome::Replaced)
        return outcome;
    GroupTable fresh = EmptyTable(walk.groups);
    if (WriteFileThroughTemporary(out, [&](TextSink &sink) {
            ReadAndWrite(text, walk, fresh, sourceName, tuning, owned, sink);
        }))
        return outcome;
    // Written otherwise (in place, through a descriptor): all is read before
    // a byte goes out, so that an error leaves out as it was.
    FillTable(text, walk, fresh, sourceName, nullptr, tuning, owned);
    SaveEmpathyFile(out, fresh);
    return outcome;
}

} // namespace

LoadOutcome ReadEmpathyText(std::string_view bytes, GroupTable &table, const std::string &sourceName,
                            ReadListener *listener, const ReadTuning &tuning)
{
    return Load(bytes, table, sourceName, listener, tuning, nullptr);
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
    std::optional<FileBytes> bytes = ReadInputFile(path);
    if (!bytes)
        return LoadOutcome::NothingToRead;
    return Load(bytes->View(), table, path, listener, tuning, &*bytes);
}

FileCheck CheckEmpathyText(std::string_view bytes, const std::string &sourceName, ReadListener *listener,
                           const ReadTuning &tuning)
{
    return Check(bytes, sourceName, listener, tuning, nullptr);
}

FileCheck CheckEmpathyText(std::string_view bytes, const std::string &sourceName, ReadListener *listener)
{
    return CheckEmpathyText(bytes, sourceName, listener, ReadTuning());
}

FileCheck CheckEmpathyFile(const std::string &path, ReadListener *listener, const ReadTuning &tuning)
{
    std::optional<FileBytes> bytes = ReadInputFile(path);
    if (!bytes)
        return FileCheck{};
    return Check(bytes->View(), path, listener, tuning, &*bytes);
}

FileCheck CheckEmpathyFile(const std::string &path, ReadListener *listener)
{
    return CheckEmpathyFile(path, listener, ReadTuning());
}

LoadOutcome NormalizeEmpathyText(std::string_view bytes, const std::string &sourceName, const std::string &out,
                                 const ReadTuning &tuning)
{
    return Normalize(bytes, sourceName, out, tuning, nullptr);
}

LoadOutcome NormalizeEmpathyFile(const std::string &path, const std::string &out, const ReadTuning &tuning)
{
    std::optional<FileBytes> bytes = ReadInputFile(path);
    if (!bytes)
        return LoadOutcome::NothingToRead;
    return Normalize(bytes->View(), path, out, tuning, &*bytes);
}

LoadOutcome NormalizeEmpathyText(std::string_view bytes, const std::string &sourceName, const std::string &out)
{
    return NormalizeEmpathyText(bytes, sourceName, out, ReadTuning());
}

LoadOutcome NormalizeEmpathyFile(const std::string &path, const std::string &out)
{
    return NormalizeEmpathyFile(path, out, ReadTuning());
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
