/*
 * Reads a labels file of group-name and label pairs into GroupLabels, gathering a LabelProblem for
 * each bad line rather than stopping at the first. ReadLabels refuses UTF-16 and semicolon files
 * whole, then reads records with CsvCells. It skips blank lines and a leading header, vets each
 * record with Fault and keeps only the first label of a name. CheckLabelNames then reports labels
 * whose name no group bears and orders all problems by line. GroupLabels keeps entries in the
 * order added in entries_ and indexes them by name in byName_.
 */
#include "GroupLabels.h"

#include "base/CodePage.h"
#include "base/DataErrors.h"
#include "base/ShownText.h"
#include "CsvCells.h"

#include <algorithm>
#include <unordered_set>

namespace varnoleth {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// Bytes of 128 and up do not count, so UTF-8 letters pass.
bool HasControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 32 || b == 127;
    });
}

// A text of the labels file (UTF-8) in quotation marks, its control
// characters escaped so that no byte of the file upsets a terminal.
std::string Quoted(std::string_view text) { return "\"" + ShownSystemText(text) + "\""; }

// A record of a labels file: its first two cells, how many it has, its line.
struct Record {
    std::string name, label;
    std::uint64_t cells = 0;
    std::uint64_t line = 0;
};

// Why a record cannot be a label, or "" when it can.
std::string Fault(const Record &record)
{
    // The checks run in order and the first failing one is reported. The cell count comes first,
    // since a record keeps only its first two cells.
    if (record.cells != 2)
        return "a line holds two cells, a group name and its label; this one holds " + std::to_string(record.cells);
    if (!IsUtf8(record.name) || !IsUtf8(record.label))
        return "the line is no UTF-8 text (save the labels file as UTF-8)";
    // Emptiness and control characters are judged after stripping. A name of only spaces is empty,
    // and a line break at the very end of a quoted label is stripped away rather than reported.
    const std::string_view name = StripBlanks(record.name), label = StripBlanks(record.label);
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
    // The index is entries_.size() before the push, so it points at the entry pushed next. A
    // duplicate name fails here and leaves entries_ unchanged.
    if (!byName_.emplace(name, entries_.size()).second)
        return false;
    entries_.push_back(Entry{std::move(name), std::move(label), line});
    return true;
}

bool GroupLabels::Rename(std::string_view name, const std::string &to)
{
    const auto it = byName_.find(std::string(name));
    // Renaming to the name a label already has also fails, since to is then found.
    if (it == byName_.end() || byName_.count(to) != 0)
        return false;
    const std::size_t entry = it->second;
    // A key cannot be changed in place, so the entry's index is moved to the new key. entries_
    // keeps its order.
    byName_.erase(it);
    byName_.emplace(to, entry);
    entries_[entry].name = to;
    return true;
}

LabelsFile ReadLabels(std::string_view text)
{
    LabelsFile file;
    // Told once as what it is, instead of a complaint about every line.
    switch (ShapeOfCsv(text)) {
    case CsvShape::Utf16:
        file.problems.push_back(LabelProblem{1, "the labels file is UTF-16 text: save it as UTF-8 to read it"});
        return file;
    case CsvShape::Semicolons:
        file.problems.push_back(LabelProblem{
            1, "the labels file's cells are separated by semicolons: a comma goes between name and label"});
        return file;
    case CsvShape::Commas: break;
    }
    // ShapeOfCsv looks past the byte order mark on its own; here it is dropped so that it does not
    // become part of the first name.
    if (text.substr(0, Utf8Bom.size()) == Utf8Bom)
        text.remove_prefix(Utf8Bom.size());
    // CsvCells holds a reference to this name, so it must live through the whole loop.
    const std::string source = "labels";
    CsvCells cells(text, source);
    CsvCell cell;
    bool first = true;
    for (;;) {
        // The next record, cell by cell: a line of a million commas holds no more.
        Record record;
        try {
            bool last = false;
            if (!cells.Next(cell, last))
                break;
            record.line = cell.line;
            for (;;) {
                ++record.cells;
                // Cells past the second are only counted, so Fault can report how many the line
                // has.
                if (record.cells <= 2)
                    (record.cells == 1 ? record.name : record.label) = cell.text;
                if (last)
                    break;
                // The result is not checked. A cell that does not end its record is always
                // followed by another, even if that is the empty cell after a final comma.
                cells.Next(cell, last);
            }
        } catch (const CsvError &e) {
            file.problems.push_back(LabelProblem{e.Line(), std::string(e.Message())});
            // Reading goes on after the line the bad cell began in. A header after an error is
            // read as data, since first is cleared.
            cells.SkipLine();
            first = false;
            continue;
        }
        // A line of only commas has several cells and so gets the cell-count fault instead of
        // being skipped.
        if (record.cells == 1 && StripBlanks(record.name).empty())
            continue; // a blank line
        const bool header = first && record.cells == 2 && StripBlanks(record.name) == "group" && StripBlanks(record.label) == "label";
        first = false;
        if (header)
            continue;
        if (std::string fault = Fault(record); !fault.empty()) {
            file.problems.push_back(LabelProblem{record.line, std::move(fault)});
            continue;
        }
        const std::string_view name = StripBlanks(record.name);
        // Names are stored and compared in table text, so duplicates are found in that form. The
        // problem message quotes the UTF-8 name as the file wrote it.
        std::string tableName = Utf8ToTableText(name);
        if (const GroupLabels::Entry *earlier = file.labels.FindEntry(tableName)) {
            file.problems.push_back(LabelProblem{record.line, "group " + Quoted(name) + " has a label already, at line "
                                                                  + std::to_string(earlier->line)
                                                                  + ": this one is left out"});
            continue;
        }
        file.labels.Add(std::move(tableName), std::string(StripBlanks(record.label)), record.line);
    }
    return file;
}

void CheckLabelNames(LabelsFile &file, const std::function<bool(std::string_view name)> &known)
{
    for (const GroupLabels::Entry &e : file.labels.Entries()) {
        if (!known(e.name))
            file.problems.push_back(LabelProblem{e.line, "no group bears the name " + ShownQuote(e.name)});
    }
    // The sort is stable, so problems of one line keep the order they were found in. The
    // unknown-name problems appended above are sorted in among them.
    std::stable_sort(file.problems.begin(), file.problems.end(),
                     [](const LabelProblem &a, const LabelProblem &b) { return a.line < b.line; });
}

LabelsFile ReadLabels(std::string_view text, const GroupTable &table)
{
    LabelsFile file = ReadLabels(text);
    // The views point into the table's own names and are used only within this call.
    std::unordered_set<std::string_view> names;
    names.reserve(table.GroupCount);
    for (std::uint32_t g = 0; g < table.GroupCount; ++g)
        names.insert(table.Groups[g].Name);
    CheckLabelNames(file, [&names](std::string_view name) { return names.contains(name); });
    return file;
}

} // namespace varnoleth

