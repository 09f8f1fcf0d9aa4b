#include "TableCsv.h"

#include "base/CodePage.h"
#include "CsvRecords.h"
#include "GroupLabels.h"
#include "numbers/NumberText.h"
#include "files/PieceWriter.h"
#include "ValueKinds.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace varnoleth {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t LeadingCells = 1 + EventKindCount; // "group" and the four events
const float Unchanged = std::numeric_limits<float>::quiet_NaN();

bool NeedsQuotes(std::string_view cell)
{
    return cell.find_first_of(",\"\r\n") != std::string_view::npos;
}

void PutCell(PieceWriter &out, std::string_view cell)
{
    if (!NeedsQuotes(cell)) {
        out.Put(cell);
        return;
    }
    out.Put("\"");
    for (std::size_t quote; (quote = cell.find('"')) != std::string_view::npos; cell.remove_prefix(quote + 1)) {
        out.Put(cell.substr(0, quote + 1));
        out.Put("\"");
    }
    out.Put(cell);
    out.Put("\"");
}

std::vector<std::uint32_t> NamedGroups(const GroupTable &table)
{
    std::vector<std::uint32_t> named;
    for (std::uint32_t i = 0; i < table.GroupCount; ++i) {
        if (!table.Groups[i].Name.empty())
            named.push_back(i);
    }
    return named;
}

class StringSink : public TextSink {
public:
    void Write(std::string_view piece) override { text.append(piece); }
    std::string text;
};

std::string_view Strip(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32)
        s.remove_suffix(1);
    return s;
}

using Cell = CsvCell;

[[noreturn]] void Fail(const std::string &sourceName, const std::string &message, const Cell &cell)
{
    CsvError error(message);
    error.SetLocation(sourceName, cell.line, cell.column);
    throw error;
}

std::string QuotedName(std::string_view name) { return "\"" + std::string(name) + "\""; }

} // namespace

void WriteCsv(const GroupTable &table, TextSink &sink, const GroupLabels *labels)
{
    const std::vector<std::uint32_t> named = NamedGroups(table);
    PieceWriter out(sink);
    // With labels the text is UTF-8, names included.
    auto putName = [&out, labels](const std::string &name) {
        PutCell(out, labels != nullptr ? Cp1252ToUtf8(name) : name);
    };
    if (labels != nullptr)
        out.Put(Utf8Bom);
    out.Put(labels != nullptr ? "group,label" : "group");
    for (std::size_t k = 0; k < EventKindCount; ++k) {
        out.Put(",");
        out.Put(ValueKinds[k].name);
    }
    for (std::uint32_t j : named) {
        out.Put(",");
        putName(table.Groups[j].Name);
    }
    out.Put("\r\n");
    for (std::uint32_t i : named) {
        const TGroup &group = table.Groups[i];
        putName(group.Name);
        if (labels != nullptr) {
            out.Put(",");
            if (const std::string *label = labels->Find(group.Name))
                PutCell(out, *label);
        }
        for (std::size_t k = 0; k < EventKindCount; ++k) {
            out.Put(",");
            out.PutValue(group.*ValueKinds[k].field);
        }
        for (std::uint32_t j : named) {
            out.Reserve(1 + MaxValueTextLength);
            char *p = out.Cursor();
            *p++ = ',';
            if (j != i)
                p = FormatValue(p, group.Empathy[j]);
            out.Advance(p);
        }
        out.Put("\r\n");
    }
    out.Flush();
}

std::string CsvText(const GroupTable &table, const GroupLabels *labels)
{
    StringSink sink;
    WriteCsv(table, sink, labels);
    return std::move(sink.text);
}

void TablePatch::Swap(GroupTable &table)
{
    const std::size_t cols = cols_.size();
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        TGroup &group = table.Groups[rows_[r]];
        for (std::size_t k = 0; k < EventKindCount; ++k) {
            float &value = events_[r * EventKindCount + k];
            if (!std::isnan(value))
                std::swap(group.*ValueKinds[k].field, value);
        }
        float *rates = rates_.data() + r * cols;
        for (std::size_t c = 0; c < cols; ++c) {
            if (!std::isnan(rates[c]))
                std::swap(group.Empathy[cols_[c]], rates[c]);
        }
    }
}

std::size_t TablePatch::ValueCount() const
{
    std::size_t n = 0;
    for (float v : events_)
        n += std::isnan(v) ? 0 : 1;
    for (float v : rates_)
        n += std::isnan(v) ? 0 : 1;
    return n;
}

std::size_t TablePatch::Bytes() const
{
    return sizeof(*this) + (rows_.capacity() + cols_.capacity()) * sizeof(std::uint32_t)
           + (events_.capacity() + rates_.capacity()) * sizeof(float);
}

TablePatch ReadCsv(const GroupTable &table, std::string_view csv, const std::string &sourceName)
{
    const bool utf8 = csv.substr(0, Utf8Bom.size()) == Utf8Bom;
    if (utf8)
        csv.remove_prefix(Utf8Bom.size());

    auto fail = [&sourceName](const std::string &message, const Cell &cell) { Fail(sourceName, message, cell); };
    // The table's name of a cell: stripped, and from UTF-8 when the text is.
    auto nameOf = [utf8](const Cell &cell) {
        const std::string_view name = Strip(cell.text);
        return utf8 ? Utf8ToCp1252(name) : std::string(name);
    };

    std::unordered_map<std::string, std::vector<std::uint32_t>> byName;
    for (std::uint32_t i : NamedGroups(table))
        byName[table.Groups[i].Name].push_back(i);
    auto groupsOf = [&](const Cell &cell, const std::string &name) -> const std::vector<std::uint32_t> & {
        const auto it = byName.find(name);
        if (it == byName.end())
            Fail(sourceName, "unknown group " + QuotedName(name), cell);
        return it->second;
    };

    CsvRecords records(csv, sourceName);
    std::vector<Cell> cells;
    static const std::string ExpectedHeader = [] {
        std::string h = "group";
        for (std::size_t k = 0; k < EventKindCount; ++k)
            h += "," + std::string(ValueKinds[k].name);
        return h;
    }();
    if (!records.Next(cells))
        fail("the CSV is empty; it must begin with the header " + QuotedName(ExpectedHeader), Cell{{}, 1, 0});
    // A "label" column after "group" (export-csv --labels) is for people.
    const bool labelled = cells.size() > 1 && Strip(cells[1].text) == "label";
    if (labelled)
        cells.erase(cells.begin() + 1);
    for (std::size_t k = 0; k < LeadingCells; ++k) {
        const std::string_view expected = k == 0 ? std::string_view("group") : ValueKinds[k - 1].name;
        if (k >= cells.size() || Strip(cells[k].text) != expected) {
            fail("the header must begin with " + QuotedName(ExpectedHeader),
                 k < cells.size() ? cells[k] : Cell{{}, cells.back().line, k + 1});
        }
    }

    TablePatch patch;
    // For each header cell from the sixth on, its first rate column and how many
    // groups bear its name (0 for an empty header cell).
    const std::size_t headerCells = cells.size();
    std::vector<std::size_t> firstCol(headerCells, 0), colCount(headerCells, 0);
    std::unordered_set<std::string> seen;
    for (std::size_t k = LeadingCells; k < headerCells; ++k) {
        const std::string name = nameOf(cells[k]);
        if (name.empty())
            continue;
        const std::vector<std::uint32_t> &groups = groupsOf(cells[k], name);
        if (!seen.insert(name).second)
            fail("group " + QuotedName(name) + " has two columns", cells[k]);
        firstCol[k] = patch.cols_.size();
        colCount[k] = groups.size();
        patch.cols_.insert(patch.cols_.end(), groups.begin(), groups.end());
    }

    const std::size_t cols = patch.cols_.size();
    seen.clear();
    while (records.Next(cells)) {
        if (labelled && cells.size() > 1)
            cells.erase(cells.begin() + 1);
        if (cells.size() == 1 && Strip(cells[0].text).empty())
            continue; // a blank line
        const std::string name = nameOf(cells[0]);
        if (name.empty())
            fail("a row has no group name", cells[0]);
        const std::vector<std::uint32_t> &groups = groupsOf(cells[0], name);
        if (!seen.insert(name).second)
            fail("group " + QuotedName(name) + " has two rows", cells[0]);

        const std::size_t firstRow = patch.rows_.size();
        patch.rows_.insert(patch.rows_.end(), groups.begin(), groups.end());
        patch.events_.resize(patch.rows_.size() * EventKindCount, Unchanged);
        patch.rates_.resize(patch.rows_.size() * cols, Unchanged);

        for (std::size_t k = 1; k < cells.size(); ++k) {
            const Cell &cell = cells[k];
            if (Strip(cell.text).empty())
                continue;
            if (k >= headerCells)
                fail("a value stands beyond the last column of the header", cell);
            if (k >= LeadingCells && colCount[k] == 0)
                fail("a value stands in a column whose header names no group", cell);
            float value = 0.0f;
            try {
                value = TextToSingle(cell.text);
            } catch (DataError &e) {
                e.SetLocation(sourceName, cell.line, cell.column);
                throw;
            }
            for (std::size_t r = firstRow; r < patch.rows_.size(); ++r) {
                if (k < LeadingCells) {
                    patch.events_[r * EventKindCount + (k - 1)] = value;
                } else {
                    float *rates = patch.rates_.data() + r * cols + firstCol[k];
                    std::fill(rates, rates + colCount[k], value);
                }
            }
        }
    }
    return patch;
}

} // namespace varnoleth
