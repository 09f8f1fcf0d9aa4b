#include "GroupLabels.h"

#include "base/CodePage.h"
#include "base/DataErrors.h"
#include "CsvRecords.h"
#include "GroupsByName.h"

#include <algorithm>

namespace varnoleth {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

std::string_view Strip(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32)
        s.remove_suffix(1);
    return s;
}

bool HasControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 32 || b == 127;
    });
}

// A text of the file in quotation marks, its control characters shown as '?'
// so that no byte of the file upsets a terminal.
std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        quoted += b < 32 || b == 127 ? '?' : c;
    }
    return quoted + "\"";
}

// Why a record cannot be a label, or "" when it can.
std::string Fault(const std::vector<CsvCell> &cells)
{
    if (cells.size() != 2)
        return "a line holds two cells, a group name and its label; this one holds " + std::to_string(cells.size());
    const std::string_view name = Strip(cells[0].text), label = Strip(cells[1].text);
    if (!IsUtf8(cells[0].text) || !IsUtf8(cells[1].text))
        return "the line is no UTF-8 text (save the labels file as UTF-8)";
    if (name.empty())
        return "the group name is empty";
    if (label.empty())
        return "the label of " + Quoted(name) + " is empty";
    if (HasControl(label))
        return "the label of " + Quoted(name) + " holds a line break or another control character";
    return "";
}

} // namespace

const std::string *GroupLabels::Find(std::string_view name) const
{
    const Entry *entry = FindEntry(name);
    return entry == nullptr ? nullptr : &entry->label;
}

const GroupLabels::Entry *GroupLabels::FindEntry(std::string_view name) const
{
    const auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : &entries_[it->second];
}

bool GroupLabels::Add(std::string name, std::string label, std::uint64_t line)
{
    if (!byName_.emplace(name, entries_.size()).second)
        return false;
    entries_.push_back(Entry{std::move(name), std::move(label), line});
    return true;
}

LabelsFile ReadLabels(std::string_view text)
{
    LabelsFile file;
    if (text.substr(0, Utf8Bom.size()) == Utf8Bom)
        text.remove_prefix(Utf8Bom.size());
    const std::string source = "labels";
    CsvRecords records(text, source);
    std::vector<CsvCell> cells;
    bool first = true;
    for (;;) {
        try {
            if (!records.Next(cells))
                break;
        } catch (const CsvError &e) {
            file.problems.push_back(LabelProblem{e.Line(), std::string(e.Message())});
            records.SkipLine();
            first = false;
            continue;
        }
        const std::uint64_t line = cells.front().line;
        if (cells.size() == 1 && Strip(cells[0].text).empty())
            continue; // a blank line
        const bool header = first && cells.size() == 2 && Strip(cells[0].text) == "group"
                            && Strip(cells[1].text) == "label";
        first = false;
        if (header)
            continue;
        if (std::string fault = Fault(cells); !fault.empty()) {
            file.problems.push_back(LabelProblem{line, std::move(fault)});
            continue;
        }
        const std::string_view name = Strip(cells[0].text);
        std::string tableName = Utf8ToCp1252(name);
        if (const GroupLabels::Entry *earlier = file.labels.FindEntry(tableName)) {
            file.problems.push_back(LabelProblem{line, "group " + Quoted(name) + " has a label already, at line "
                                                           + std::to_string(earlier->line) + ": this one is left out"});
            continue;
        }
        file.labels.Add(std::move(tableName), std::string(Strip(cells[1].text)), line);
    }
    return file;
}

void CheckLabelNames(LabelsFile &file, const std::function<bool(std::string_view name)> &known)
{
    for (const GroupLabels::Entry &e : file.labels.Entries()) {
        if (!known(e.name))
            file.problems.push_back(LabelProblem{e.line, "no group bears the name " + Quoted(Cp1252ToUtf8(e.name))});
    }
    std::stable_sort(file.problems.begin(), file.problems.end(),
                     [](const LabelProblem &a, const LabelProblem &b) { return a.line < b.line; });
}

LabelsFile ReadLabels(std::string_view text, const GroupTable &table)
{
    LabelsFile file = ReadLabels(text);
    const GroupsByName groups(table);
    CheckLabelNames(file, [&groups](std::string_view name) { return groups.First(name) != GroupsByName::None; });
    return file;
}

} // namespace varnoleth

