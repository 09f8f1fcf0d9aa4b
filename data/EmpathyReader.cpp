#include "FileStructure.h"
#include "TextFile.h"

#include <limits>
#include <unordered_map>
#include <vector>

namespace varnoleth {

namespace {

constexpr std::string_view SectionHeader = "[RepChangeEffects]";

std::string_view Strip(std::string_view s) noexcept
{
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

// Walks the lines of a file text, handing out each line without its comment and
// without the blanks and control bytes around it, and counting physical lines.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool Next(std::string_view &line) noexcept
    {
        if (p_ >= end_)
            return false;
        const char *start = p_;
        const char *q = p_;
        while (q < end_) {
            const unsigned char c = static_cast<unsigned char>(*q);
            if (c > '\r' || (c != '\n' && c != '\r')) {
                ++q;
                continue;
            }
            break;
        }
        std::string_view raw(start, static_cast<std::size_t>(q - start));
        if (q < end_)
            q += (*q == '\r' && q + 1 < end_ && q[1] == '\n') ? 2 : 1;
        p_ = q;
        ++lineNumber_;
        if (const std::size_t semicolon = raw.find(';'); semicolon != std::string_view::npos)
            raw = raw.substr(0, semicolon);
        line = Strip(raw);
        return true;
    }

    std::uint64_t LineNumber() const noexcept { return lineNumber_; }

private:
    const char *p_;
    const char *end_;
    std::uint64_t lineNumber_ = 0;
};

// key = value, split at the first '='; false when there is none or it comes first.
bool SplitEntry(std::string_view line, std::string_view &key, std::string_view &value) noexcept
{
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0)
        return false;
    key = Strip(line.substr(0, eq));
    value = Strip(line.substr(eq + 1));
    return true;
}

// name, number split at the first comma; without one the whole value is the number.
void SplitNameNumber(std::string_view value, std::string_view &name, std::string_view &number) noexcept
{
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos) {
        name = {};
        number = value;
    } else {
        name = Strip(value.substr(0, comma));
        number = Strip(value.substr(comma + 1));
    }
}

float ReadNumber(std::string_view number) { return NarrowToSingle(TextToValue(number)); }

float TGroup::*EventField(std::string_view event) noexcept
{
    if (event == "random_mission_success")
        return &TGroup::MissionSuccess;
    if (event == "random_mission_failure")
        return &TGroup::MissionFailure;
    if (event == "random_mission_abortion")
        return &TGroup::MissionAbortion;
    if (event == "object_destruction")
        return &TGroup::ObjectDestruction;
    return nullptr;
}

constexpr std::uint32_t NoGroup = std::numeric_limits<std::uint32_t>::max();

// Every group index by name: the first index of each name, and for each group the
// next one bearing the same name, in ascending order. Built once, so a rate line
// costs one look-up instead of a comparison with every group.
class NameIndex {
public:
    explicit NameIndex(const std::vector<std::string_view> &names) : next_(names.size(), NoGroup)
    {
        first_.reserve(names.size());
        for (std::size_t j = names.size(); j-- > 0;) {
            auto [it, inserted] = first_.try_emplace(names[j], static_cast<std::uint32_t>(j));
            if (!inserted) {
                next_[j] = it->second;
                it->second = static_cast<std::uint32_t>(j);
            }
        }
    }

    std::uint32_t First(std::string_view name) const
    {
        const auto it = first_.find(name);
        return it == first_.end() ? NoGroup : it->second;
    }
    std::uint32_t Next(std::uint32_t index) const { return next_[index]; }

private:
    std::unordered_map<std::string_view, std::uint32_t> first_;
    std::vector<std::uint32_t> next_;
};

// Counts the sections and takes each one's name (the last "group" line of the
// section wins; none gives the empty name). Stops collecting names past MaxGroups.
std::uint64_t ScanSections(std::string_view text, std::vector<std::string_view> &names)
{
    std::uint64_t sections = 0;
    LineCursor cursor(text);
    std::string_view line, key, value;
    while (cursor.Next(line)) {
        if (line.empty())
            continue;
        if (line == SectionHeader) {
            if (++sections <= MaxGroups)
                names.emplace_back();
            continue;
        }
        if (sections == 0 || sections > MaxGroups || !SplitEntry(line, key, value))
            continue;
        if (key == "group")
            names.back() = value;
    }
    return sections;
}

// Stores every event value and rate of the file into a table already sized and
// named. Numbers are converted only where a line stores something.
void ReadValues(std::string_view text, const NameIndex &index, GroupTable &table, const std::string &sourceName)
{
    LineCursor cursor(text);
    std::string_view line, key, value, name, number;
    TGroup *group = nullptr;
    std::uint32_t section = 0;
    try {
        while (cursor.Next(line)) {
            if (line.empty())
                continue;
            if (line == SectionHeader) {
                group = &table.Groups[section++];
                continue;
            }
            if (group == nullptr || !SplitEntry(line, key, value))
                continue;
            if (key == "event") {
                SplitNameNumber(value, name, number);
                if (float TGroup::*field = EventField(name))
                    group->*field = ReadNumber(number);
            } else if (key == "empathy_rate") {
                SplitNameNumber(value, name, number);
                std::uint32_t j = index.First(name);
                if (j == NoGroup)
                    continue;
                const float rate = ReadNumber(number);
                for (; j != NoGroup; j = index.Next(j))
                    group->Empathy[j] = rate;
            }
        }
    } catch (DataError &e) {
        e.SetLocation(sourceName, cursor.LineNumber());
        throw;
    }
}

} // namespace

bool LoadEmpathyText(std::string_view bytes, GroupTable &table, const std::string &sourceName)
{
    if (bytes.empty())
        return false;

    std::vector<std::string_view> names;
    const std::uint64_t sections = ScanSections(bytes, names);
    if (sections == 0)
        return true;
    if (sections > MaxGroups) {
        TooManyGroupsError error(sections, MaxGroups);
        error.SetLocation(sourceName, 0);
        throw error;
    }

    GroupTable fresh;
    fresh.Reset(static_cast<std::uint32_t>(sections));
    for (std::size_t i = 0; i < names.size(); ++i)
        fresh.Groups[i].Name.assign(names[i]);
    ReadValues(bytes, NameIndex(names), fresh, sourceName);

    std::swap(table, fresh);
    return true;
}

bool LoadEmpathyFile(const std::string &path, GroupTable &table)
{
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    if (!ReadWholeFile(path, bytes, size))
        return false;
    return LoadEmpathyText(std::string_view(bytes.get(), size), table, path);
}

bool LoadEmpathyFile(const std::string &path) { return LoadEmpathyFile(path, Table()); }

} // namespace varnoleth
