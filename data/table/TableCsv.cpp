/*
 * Writes a group table as CSV text and reads such text back as a TablePatch of the table. WriteCsv
 * writes a header of group, an optional label column, the event kinds and one column for each
 * named group, followed by one row for each named group holding its events and its rates, with its
 * own cell left empty. A name a spreadsheet would run as a formula gets one extra leading quote.
 * ReadCsv checks the text's shape and header, maps each name to every group index that bears it,
 * and fills a patch whose NaN cells mean "unchanged". TablePatch keeps rows, columns and values in
 * flat row-major arrays, and Swap exchanges them with the table's values.
 */
#include "TableCsv.h"

#include "base/CodePage.h"
#include "CsvCells.h"
#include "GroupLabels.h"
#include "GroupMatch.h"
#include "numbers/NumberText.h"
#include "numbers/TypedNumber.h"
#include "files/PieceWriter.h"
#include "ValueKinds.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace varnoleth {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t LeadingCells = 1 + EventKindCount; // "group" and the four events
// NaN marks a patch cell that leaves its value as it is; every TablePatch loop tests for it with
// isnan.
const float Unchanged = std::numeric_limits<float>::quiet_NaN();

bool NeedsQuotes(std::string_view cell)
{
    // Commas, quotes and line breaks would otherwise split or end the cell.
    return cell.find_first_of(",\"\r\n") != std::string_view::npos;
}

void PutCell(PieceWriter &out, std::string_view cell)
{
    if (!NeedsQuotes(cell)) {
        out.Put(cell);
        return;
    }
    out.Put("\"");
    // Each quote inside the cell is doubled: the text up to and including the quote is written,
    // then one more quote, so a"b is written as "a""b".
    for (std::size_t quote; (quote = cell.find('"')) != std::string_view::npos; cell.remove_prefix(quote + 1)) {
        out.Put(cell.substr(0, quote + 1));
        out.Put("\"");
    }
    out.Put(cell);
    out.Put("\"");
}

class StringSink : public TextSink {
public:
    void Write(std::string_view piece) override { text.append(piece); }
    std::string text;
};

using Cell = CsvCell;

[[noreturn]] void Fail(const std::string &sourceName, std::initializer_list<MessagePiece> pieces, const Cell &cell)
{
    QuoteMarks quotes;
    std::string message = ComposeMessage(pieces, quotes);
    CsvError error(std::move(message), quotes);
    error.SetLocation(sourceName, cell.line, cell.column);
    throw error;
}

// Tab and carriage return count as formula starts too.
bool IsFormulaStart(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

// A name a spreadsheet would run, or one that only a leading ' kept from being
// run: it gets one more ' in front, so that taking one away gives it back.
bool NeedsFormulaGuard(std::string_view name)
{
    // Leading quotes are skipped, so a name '=x is written as ''=x, and Unguarded, taking one
    // quote away, gives '=x back rather than =x.
    const std::size_t first = name.find_first_not_of('\'');
    return first != std::string_view::npos && IsFormulaStart(name[first]);
}

void PutName(PieceWriter &out, std::string_view name)
{
    if (!NeedsFormulaGuard(name)) {
        PutCell(out, name);
        return;
    }
    std::string guarded;
    guarded.reserve(name.size() + 1);
    guarded.append(1, '\'').append(name);
    PutCell(out, guarded);
}

// A name cell as export-csv wrote it: the guard against formulas taken away.
std::string_view Unguarded(std::string_view name)
{
    // Strips a quote only when the rest still needs a guard, so a name such as 'abc, which is
    // never guarded, keeps its quote.
    if (!name.empty() && name.front() == '\'' && NeedsFormulaGuard(name))
        name.remove_prefix(1);
    return name;
}

// A rate column of the header: the cell's column and the groups it names.
struct RateColumn {
    // The 1-based column number that CsvCells reports, compared against the column of each value
    // cell.
    std::uint64_t column = 0;
    // Points into ReadCsv's byName map; one name can stand for several groups, and pointer
    // identity with a row's list marks that row's own column.
    const std::vector<std::uint32_t> *groups = nullptr;
    std::size_t first = 0; // its first rate column in the patch
};

} // namespace

bool LooksLikeFormula(std::string_view name) { return !name.empty() && IsFormulaStart(name.front()); }

void WriteCsv(const GroupTable &table, TextSink &sink, const GroupLabels *labels)
{
    WriteCsv(table, NamedGroupIndexes(table), sink, labels);
}

void WriteCsv(const GroupTable &table, const std::vector<std::uint32_t> &named, TextSink &sink,
              const GroupLabels *labels)
{
    PieceWriter out(sink);
    // With labels the text is UTF-8, names included.
    auto putName = [&out, labels](const std::string &name) {
        PutName(out, labels != nullptr ? TableTextToUtf8(name) : name);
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
                PutName(out, *label); // a label a spreadsheet would run is guarded as a name is
        }
        for (std::size_t k = 0; k < EventKindCount; ++k) {
            out.Put(",");
            out.PutValue(EventOf(group, ValueKinds[k].kind));
        }
        for (std::uint32_t j : named) {
            // Reserves room for the comma and the longest value text, so FormatValue writes
            // straight into the buffer; the group's own cell stays empty, as ReadCsv requires.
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

TablePatch TablePatch::OfRates(std::vector<std::uint32_t> rows, std::vector<std::uint32_t> cols,
                               std::vector<float> rates)
{
    TablePatch patch;
    // All event slots are NaN, since a rate patch changes no event value; rates shorter than rows
    // x cols are padded with NaN.
    patch.events_.assign(rows.size() * EventKindCount, Unchanged);
    patch.rows_ = std::move(rows);
    patch.cols_ = std::move(cols);
    patch.rates_ = std::move(rates);
    patch.rates_.resize(patch.rows_.size() * patch.cols_.size(), Unchanged);
    return patch;
}

TablePatch TablePatch::OfEvents(std::vector<std::uint32_t> rows, std::vector<float> events)
{
    TablePatch patch;
    patch.rows_ = std::move(rows);
    patch.events_ = std::move(events);
    patch.events_.resize(patch.rows_.size() * EventKindCount, Unchanged);
    return patch;
}

std::vector<std::pair<std::uint32_t, ValueKind>> TablePatch::EventPlaces() const
{
    std::vector<std::pair<std::uint32_t, ValueKind>> places;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        for (std::size_t k = 0; k < EventKindCount; ++k) {
            if (!std::isnan(events_[r * EventKindCount + k]))
                places.emplace_back(rows_[r], ValueKinds[k].kind);
        }
    }
    return places;
}

// Exchanges each set value with the table's, so the patch then holds the values it replaced; NaN
// cells are skipped.
void TablePatch::Swap(GroupTable &table)
{
    const std::size_t cols = cols_.size();
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        TGroup &group = table.Groups[rows_[r]];
        for (std::size_t k = 0; k < EventKindCount; ++k) {
            float &value = events_[r * EventKindCount + k];
            if (!std::isnan(value))
                std::swap(EventOf(group, ValueKinds[k].kind), value);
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

std::optional<TablePatch::Place> TablePatch::FirstPlace() const
{
    const std::size_t cols = cols_.size();
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        for (std::size_t k = 0; k < EventKindCount; ++k) {
            if (!std::isnan(events_[r * EventKindCount + k]))
                return Place{ValueKinds[k].kind, rows_[r], 0};
        }
        for (std::size_t c = 0; c < cols; ++c) {
            if (!std::isnan(rates_[r * cols + c]))
                return Place{ValueKind::Empathy, rows_[r], cols_[c]};
        }
    }
    return std::nullopt;
}

// Gives nothing as soon as more than most rates are set, so callers can cap the list; with most at
// 0, any set rate gives nothing.
std::optional<std::vector<std::pair<std::uint32_t, std::uint32_t>>> TablePatch::RatePlaces(std::size_t most) const
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> places;
    const std::size_t cols = cols_.size();
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        for (std::size_t c = 0; c < cols; ++c) {
            if (std::isnan(rates_[r * cols + c]))
                continue;
            if (places.size() == most)
                return std::nullopt;
            places.emplace_back(rows_[r], cols_[c]);
        }
    }
    return places;
}

std::size_t TablePatch::Bytes() const
{
    // An estimate from capacities rather than sizes, covering the heap blocks the vectors hold.
    return sizeof(*this) + (rows_.capacity() + cols_.capacity()) * sizeof(std::uint32_t)
           + lines_.capacity() * sizeof(std::uint64_t) + (events_.capacity() + rates_.capacity()) * sizeof(float);
}

void TablePatch::ForEachChange(const GroupTable &table,
                               const std::function<void(const PatchedValue &)> &changed) const
{
    const std::size_t cols = cols_.size();
    PatchedValue value;
    // Reports only values a save would write differently; before is the patch's value and after is
    // the table's current one.
    auto tell = [&](float before, float after) {
        value.before = before;
        value.after = after;
        if (!WrittenAlike(before, after))
            changed(value);
    };
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        value.group = rows_[r];
        value.line = r < lines_.size() ? lines_[r] : 0;
        const TGroup &group = table.Groups[rows_[r]];
        for (std::size_t k = 0; k < EventKindCount; ++k) {
            const float before = events_[r * EventKindCount + k];
            if (std::isnan(before))
                continue;
            value.kind = ValueKinds[k].kind;
            tell(before, EventOf(group, value.kind));
        }
        value.kind = ValueKind::Empathy;
        const float *rates = rates_.data() + r * cols;
        for (std::size_t c = 0; c < cols; ++c) {
            if (std::isnan(rates[c]))
                continue;
            value.target = cols_[c];
            tell(rates[c], group.Empathy[cols_[c]]);
        }
    }
}

TablePatch ReadCsv(const GroupTable &table, std::string_view csv, const std::string &sourceName)
{
    // Fail never returns, so the two failing cases need no break.
    switch (ShapeOfCsv(csv)) {
    case CsvShape::Utf16:
        Fail(sourceName, {"the CSV is UTF-16 text: save it as \"CSV UTF-8\" or as CSV to read it"}, Cell{{}, 1, 0});
    case CsvShape::Semicolons:
        Fail(sourceName,
             {"the CSV's cells are separated by semicolons, as a spreadsheet set to a language with a decimal comma "
              "saves them: save it with commas between cells and the full stop as decimal separator"},
             Cell{{}, 1, 0});
    case CsvShape::Commas: break;
    }
    // A byte order mark, which WriteCsv puts first when it writes labels, marks the text as UTF-8
    // and is dropped before cells are read.
    const bool utf8 = csv.substr(0, Utf8Bom.size()) == Utf8Bom;
    if (utf8)
        csv.remove_prefix(Utf8Bom.size());

    // The table's name of a cell: stripped, unguarded, and from UTF-8 when the text is.
    auto nameOf = [utf8](const Cell &cell) {
        const std::string_view name = Unguarded(StripBlanks(cell.text));
        return utf8 ? Utf8ToTableText(name) : std::string(name);
    };

    // Each name maps to every group index that bears it, in index order, so one CSV row or column
    // sets all groups of that name alike.
    std::unordered_map<std::string, std::vector<std::uint32_t>> byName;
    for (std::uint32_t i : NamedGroupIndexes(table))
        byName[table.Groups[i].Name].push_back(i);
    auto groupsOf = [&](const Cell &cell, const std::string &name) -> const std::vector<std::uint32_t> & {
        const auto it = byName.find(name);
        if (it == byName.end())
            Fail(sourceName, {"unknown group ", Quote(name)}, cell);
        return it->second;
    };

    CsvCells cells(csv, sourceName);
    Cell cell;
    bool last = false;
    // The header as messages quote it, built once: group and then each event name.
    static const std::string ExpectedHeader = [] {
        std::string h = "\"group";
        for (std::size_t k = 0; k < EventKindCount; ++k)
            h += "," + std::string(ValueKinds[k].name);
        return h + "\"";
    }();
    if (!cells.Next(cell, last))
        Fail(sourceName, {"the CSV is empty; it must begin with the header ", ExpectedHeader}, Cell{{}, 1, 0});

    TablePatch patch;
    std::vector<RateColumn> columns; // the header's rate columns that name a group, in order
    std::unordered_set<std::string> seen;
    std::uint64_t headerCells = 0;
    // A column "label" after "group" (export-csv --labels) is for people: its
    // cells are left out, and the cells after it count one less.
    bool labelled = false;
    for (;;) {
        // at counts header cells from 0; when a label column comes second, k is the position
        // without it, so the checks below read as they would in an unlabelled file.
        const std::uint64_t at = headerCells++; // from 0
        if (at == 1 && StripBlanks(cell.text) == "label")
            labelled = true;
        const std::uint64_t k = labelled && at >= 1 ? at - 1 : at;
        if (labelled && at == 1) {
            // the label column
        } else if (k < LeadingCells) {
            const std::string_view expected = k == 0 ? std::string_view("group") : ValueKinds[k - 1].name;
            if (StripBlanks(cell.text) != expected)
                Fail(sourceName, {"the header must begin with ", ExpectedHeader}, cell);
        } else if (const std::string name = nameOf(cell); !name.empty()) {
            // A rate column with an empty name is skipped; a value under it later fails as
            // standing in a column that names no group.
            const std::vector<std::uint32_t> &groups = groupsOf(cell, name);
            if (!seen.insert(name).second)
                Fail(sourceName, {"group ", Quote(name), " has two columns"}, cell);
            // first is where this name's groups start among the patch columns: names A (groups 3
            // and 7) then B (group 4) give columns 3, 7, 4 with first at 0 and 2.
            columns.push_back(RateColumn{cell.column, &groups, patch.cols_.size()});
            patch.cols_.insert(patch.cols_.end(), groups.begin(), groups.end());
        }
        if (last)
            break;
        cells.Next(cell, last);
    }
    // A header shorter than group plus the event columns fails at the cell just after its last
    // one.
    if (headerCells - (labelled ? 1 : 0) < LeadingCells)
        Fail(sourceName, {"the header must begin with ", ExpectedHeader}, Cell{{}, cell.line, headerCells + 1});

    const std::size_t cols = patch.cols_.size();
    seen.clear();
    while (cells.Next(cell, last)) {
        const std::string name = nameOf(cell);
        if (name.empty()) {
            // A blank line, or a row of empty cells (a spreadsheet's empty row), is no row.
            const Cell nameCell{{}, cell.line, cell.column};
            // A row with an empty first cell is skipped only if every cell after it is empty too;
            // any value in it fails, pointing at the missing name.
            bool empty = StripBlanks(cell.text).empty();
            while (empty && !last) {
                cells.Next(cell, last);
                empty = StripBlanks(cell.text).empty();
            }
            if (empty)
                continue;
            Fail(sourceName, {"a row has no group name"}, nameCell);
        }
        const std::vector<std::uint32_t> &groups = groupsOf(cell, name);
        if (!seen.insert(name).second)
            Fail(sourceName, {"group ", Quote(name), " has two rows"}, cell);

        const std::size_t firstRow = patch.rows_.size();
        // Each group of the row's name gets its own patch row carrying the same line, and every
        // value below is repeated across those rows.
        patch.rows_.insert(patch.rows_.end(), groups.begin(), groups.end());
        patch.lines_.resize(patch.rows_.size(), cell.line);
        patch.events_.resize(patch.rows_.size() * EventKindCount, Unchanged);
        patch.rates_.resize(patch.rows_.size() * cols, Unchanged);

        auto column = columns.begin();
        while (!last) {
            cells.Next(cell, last);
            // Empty cells leave their value as it is, and the label cell is ignored.
            if (StripBlanks(cell.text).empty() || (labelled && cell.column == 2))
                continue;
            if (cell.column > headerCells)
                Fail(sourceName, {"a value stands beyond the last column of the header"}, cell);
            // k counts from the name cell at 0, so 1 to EventKindCount are events and anything
            // higher is a rate.
            const std::uint64_t k = cell.column - 1 - (labelled ? 1 : 0);
            // Header columns and a row's cells both run left to right, so the column iterator only
            // ever moves forward.
            while (column != columns.end() && column->column < cell.column)
                ++column;
            const bool rate = k >= LeadingCells;
            if (rate && (column == columns.end() || column->column != cell.column))
                Fail(sourceName, {"a value stands in a column whose header names no group"}, cell);
            // The column's list being the very one this row resolved to means the column is the
            // row's own name, which must stay empty.
            if (rate && column->groups == &groups)
                Fail(sourceName, {"the cell of group ", Quote(name), " towards itself must be empty: a group has no rate "
                                  "towards itself"}, cell);
            float value = 0.0f;
            try {
                value = TextToSingle(cell.text);
            } catch (DataError &e) {
                // Told as a number typed into the grids is: a spreadsheet
                // of another region writes 1,5.
                if (const std::string why = WhyNoNumber(cell.text); !why.empty())
                    Fail(sourceName, {why}, cell);
                // Other failures to read a number are rethrown with the cell's place attached.
                e.SetLocation(sourceName, cell.line, cell.column);
                throw;
            }
            for (std::size_t r = firstRow; r < patch.rows_.size(); ++r) {
                if (!rate) {
                    // An event value goes into every patch row of this name, at slot k - 1.
                    patch.events_[r * EventKindCount + (k - 1)] = value;
                } else {
                    float *rates = patch.rates_.data() + r * cols + column->first;
                    // A rate fills the run of columns for its name's groups in each row: column B
                    // for groups 3 and 7 sets two cells per row.
                    std::fill(rates, rates + column->groups->size(), value);
                }
            }
        }
        // cell is the row's last.
        if (cell.column < headerCells)
            Fail(sourceName,
                 {"the row of ", Quote(name), " ends after ", std::to_string(cell.column),
                  cell.column == 1 ? " cell" : " cells", ", the header has ",
                  std::to_string(headerCells), ": a row needs a cell for every column (an empty one leaves its "
                  "value as it is); a cell deleted in it would move the values after it to other groups"},
                 cell);
    }
    // Every row has passed the length check by now: a row that ends before the header's last
    // column fails rather than having its values shift to other groups.
    return patch;
}

} // namespace varnoleth
