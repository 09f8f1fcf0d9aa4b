#include "FileStructure.h"
#include "FileSystem.h"
#include "FindingNotes.h"
#include "LineParts.h"
#include "LineReader.h"
#include "ReadFindings.h"
#include "ValueKinds.h"

#include <cstring>
#include <limits>
#include <unordered_map>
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
    float Read(std::string_view text)
    {
        if (text.size() > MaxKey)
            return ReadNumber(text);
        Entry key{};
        CopyShort(key.text, text.data(), text.size());
        key.length = static_cast<std::uint8_t>(text.size());
        std::uint64_t low, high;
        std::memcpy(&low, key.text, 8);
        std::memcpy(&high, key.text + 8, 8);
        Entry &slot = slots_[((low ^ (high * 31) ^ key.length) * 0x9E3779B97F4A7C15ULL) >> (64 - SlotBits)];
        if (slot.length == key.length && std::memcmp(slot.text, key.text, sizeof key.text) == 0)
            return slot.value;
        key.value = ReadNumber(text); // throws for a bad number: nothing is kept
        slot = key;
        return key.value;
    }

private:
    static constexpr std::size_t MaxKey = 15;
    static constexpr int SlotBits = 9;
    struct Entry {
        char text[16];
        std::uint8_t length = 0xFF; // matches no text
        float value = 0.0f;
    };
    std::vector<Entry> slots_ = std::vector<Entry>(std::size_t{1} << SlotBits);
};

constexpr std::uint32_t NoGroup = std::numeric_limits<std::uint32_t>::max();

// Every group index by name, built once, so that a rate line costs one look-up
// instead of a comparison with every group. Each group also knows the first
// group of its name and the next one bearing it, so a name shared by several
// groups reaches them all in ascending order.
class NameIndex {
public:
    explicit NameIndex(const GroupTable &table) : table_(table), first_(table.GroupCount), next_(table.GroupCount, NoGroup)
    {
        const std::uint32_t n = table.GroupCount;
        byName_.reserve(n);
        for (std::uint32_t j = n; j-- > 0;) {
            auto [it, inserted] = byName_.try_emplace(table.Groups[j].Name, j);
            if (!inserted) {
                next_[j] = it->second;
                it->second = j;
            }
        }
        for (std::uint32_t j = 0; j < n; ++j)
            first_[j] = byName_.find(table.Groups[j].Name)->second;
    }

    // The first group of that name, or NoGroup. Rate lines mostly list the
    // groups in file order, so the group after the last one found is tried
    // before the hash table.
    std::uint32_t First(std::string_view name)
    {
        if (guess_ < first_.size() && SameBytes(table_.Groups[guess_].Name, name))
            return first_[guess_++];
        const auto it = byName_.find(name);
        if (it == byName_.end())
            return NoGroup;
        guess_ = it->second + 1;
        return it->second;
    }
    std::uint32_t Next(std::uint32_t index) const { return next_[index]; }
    // The first group bearing the name of group j (j itself when it is the first).
    std::uint32_t FirstOfName(std::uint32_t j) const { return first_[j]; }

private:
    const GroupTable &table_;
    std::unordered_map<std::string_view, std::uint32_t> byName_;
    std::vector<std::uint32_t> first_;
    std::vector<std::uint32_t> next_;
    std::uint32_t guess_ = 0;
};

// Counts the sections and takes each one's name: the last "group" line of the
// section wins, none gives the empty name. Stops keeping names past MaxGroups.
template <typename Lines>
std::uint64_t ScanSections(Lines &lines, std::vector<std::string> &names)
{
    std::uint64_t sections = 0;
    std::string_view raw;
    LineParts parts;
    while (lines.NextHeaderOrGroup(raw)) {
        Parse(raw, lines.Semicolon(), parts);
        if (Is(parts.line, "[RepChangeEffects]")) {
            if (++sections <= MaxGroups)
                names.emplace_back();
            continue;
        }
        if (sections != 0 && sections <= MaxGroups && parts.entry && Is(parts.key, "group"))
            names.back().assign(parts.value);
    }
    return sections;
}

// Loading without a listener: every notice compiles away.
struct NoNotes {
    static constexpr bool active = false;
};

// Stores every event value and rate into a table already sized and named.
// A number is converted only where its line stores something. With notes, also
// tells them every line it does not take as written.
template <typename Lines, typename Notes>
void ReadValues(Lines &lines, GroupTable &table, const std::string &sourceName, Notes &notes)
{
    NameIndex index(table);
    NumberCache numbers;
    std::string_view raw;
    LineParts parts;
    TGroup *group = nullptr;
    std::uint32_t section = 0;
    if constexpr (Notes::active)
        notes.Start(table, lines.SkippedByteOrderMark());
    try {
        while (lines.Next(raw)) {
            Parse(raw, lines.Semicolon(), parts);
            if (parts.line.empty())
                continue;
            if constexpr (Notes::active)
                notes.Line(lines.LineNumber(), parts);
            if (Is(parts.line, "[RepChangeEffects]")) {
                if (section == table.GroupCount)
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
    } catch (DataError &e) {
        e.SetLocation(sourceName, lines.LineNumber());
        throw;
    }
}

// Reads in two walks over the lines: sections and names first, so a rate line
// may name a group whose section comes later; then the values, into a fresh
// table that replaces the caller's only when everything was read.
template <typename Lines, typename Notes>
LoadOutcome Load(Lines &lines, GroupTable &table, const std::string &sourceName, Notes &notes)
{
    std::vector<std::string> names;
    const std::uint64_t sections = ScanSections(lines, names);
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
    for (std::size_t i = 0; i < names.size(); ++i)
        fresh.Groups[i].Name = std::move(names[i]);
    lines.Rewind();
    ReadValues(lines, fresh, sourceName, notes);

    std::swap(table, fresh);
    return LoadOutcome::Replaced;
}

// Loads with the notes a listener asks for, or with none at all.
template <typename Lines>
LoadOutcome LoadWith(Lines &lines, GroupTable &table, const std::string &sourceName, ReadListener *listener)
{
    if (listener == nullptr) {
        NoNotes none;
        return Load(lines, table, sourceName, none);
    }
    FindingNotes notes(*listener);
    return Load(lines, table, sourceName, notes);
}

} // namespace

LoadOutcome ReadEmpathyText(std::string_view bytes, GroupTable &table, const std::string &sourceName,
                            ReadListener *listener)
{
    MemoryLines lines(bytes);
    return LoadWith(lines, table, sourceName, listener);
}

bool LoadEmpathyText(std::string_view bytes, GroupTable &table, const std::string &sourceName)
{
    return ReadEmpathyText(bytes, table, sourceName) != LoadOutcome::NothingToRead;
}

LoadOutcome ReadEmpathyFile(const std::string &path, GroupTable &table, ReadListener *listener)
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
    FileLines lines(file);
    try {
        return LoadWith(lines, table, path, listener);
    } catch (DataError &e) {
        if (e.File().empty())
            e.SetLocation(path, lines.LineNumber());
        throw;
    }
}

bool LoadEmpathyFile(const std::string &path, GroupTable &table)
{
    return ReadEmpathyFile(path, table) != LoadOutcome::NothingToRead;
}

bool LoadEmpathyFile(const std::string &path) { return LoadEmpathyFile(path, Table()); }

} // namespace varnoleth
