#pragma once
// The table as CSV, for spreadsheets, both ways.
//
// Layout (RFC 4180, CR LF line ends, names as the table holds them):
//   group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion,NAME1,NAME2,...
//   NAME1,<four event values>,<rate towards NAME1>,<rate towards NAME2>,...
// one row per named group in index order, the columns after the fifth naming
// the same groups in the same order. Values are written as the file writes
// them (six decimals); the cell of a group towards itself is left empty, since
// the file never holds that rate. A cell holding a comma, a quotation mark or a
// line break is quoted. A name that a spreadsheet would run as a formula (see
// LooksLikeFormula) is written with a leading ' so that it shows as text;
// numbers are never changed.
//
// Read back, a CSV is applied to a table by names: the header must begin with
// the five cells above, every further header cell and the first cell of every
// row must name a group of the table (every group bearing the name takes the
// value), no name may appear twice in the header or twice as a row, and every
// non-empty cell must be a number by the file's number rules. An empty cell
// leaves the value as it is; the cell of a group towards itself must be empty.
// Every row has a cell for every column of the header: a row that ends early
// is refused, since a cell deleted in its middle would have moved every value
// after it into the column of another group. A row of empty cells only (a
// spreadsheet's empty row, ",,,,") is skipped, as a blank line is. A name cell
// that begins with ' before what looks like a formula loses that one '. A UTF-8
// byte order mark in front marks the text as UTF-8 (a spreadsheet's "CSV
// UTF-8"): its names are then taken into the table's code page. UTF-16 text
// and cells separated by semicolons are refused as what they are.
//
// With labels (GroupLabels.h), a column "label" follows "group" and holds each
// group's label, empty for a group without one; the text is then UTF-8 with a
// byte order mark in front, so that labels in any script show, and the names
// are converted into it. Read back, a "label" column after "group" is left out.

#include "base/DataErrors.h"
#include "GroupTable.h"
#include "ValueKinds.h"
#include "files/SafeWrite.h"
#include "ValueKinds.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnoleth {

// True when a spreadsheet opening a CSV would take a cell beginning like name
// for a formula: it begins with =, +, -, @, a tab or a carriage return.
bool LooksLikeFormula(std::string_view name);

class GroupLabels;

// A value a patch changed in a table: whose it is, and where the CSV gave it.
struct PatchedValue {
    std::uint32_t group = 0; // whose value
    ValueKind kind = ValueKind::ObjectDestruction;
    std::uint32_t target = 0; // for a rate: towards which group
    float before = 0.0f, after = 0.0f;
    std::uint64_t line = 0; // the CSV line of the row that gave it; 0 for a patch of no CSV
};

void WriteCsv(const GroupTable &table, TextSink &sink, const GroupLabels *labels = nullptr);
std::string CsvText(const GroupTable &table, const GroupLabels *labels = nullptr);
// The same for some of the named groups only, as rows and as columns, in the
// order given (what a filtered and ordered view shows); it reads back as the
// whole table's CSV does.
void WriteCsv(const GroupTable &table, const std::vector<std::uint32_t> &groups, TextSink &sink,
              const GroupLabels *labels = nullptr);

// The values a CSV sets in a table, each bound to one group (and for a rate,
// one pair of groups) of that table.
class TablePatch {
public:
    // A patch of rates alone, bound to rows and cols of a table: rates holds
    // rows.size() x cols.size() values row by row, the rate of rows[r] towards
    // cols[c]; NaN leaves a rate as it is. (Another file's rates taken into
    // the table: RateComparison.h.)
    static TablePatch OfRates(std::vector<std::uint32_t> rows, std::vector<std::uint32_t> cols,
                              std::vector<float> rates);
    // A patch of event values alone: events holds rows.size() x 4 values,
    // each row's in the file's order; NaN leaves a value as it is.
    static TablePatch OfEvents(std::vector<std::uint32_t> rows, std::vector<float> events);

    // Exchanges the patch's values with those in the table: the first call
    // stores the CSV's values and keeps the old ones here, a second call puts
    // the old ones back, bit for bit. Only for the table the patch was read for.
    void Swap(GroupTable &table);

    // How many values it sets.
    std::size_t ValueCount() const;
    // The first value it sets, in the order Swap sets them (a row's event
    // values, then its rates): its kind, its group and, for a rate, the group
    // it is towards. Nothing when it sets none.
    struct Place {
        ValueKind kind;
        std::uint32_t group;
        std::uint32_t towards;
    };
    std::optional<Place> FirstPlace() const;
    // The rates it sets, each as the group whose rate it is and the group it
    // is towards, row by row; nothing when there are more than most.
    std::optional<std::vector<std::pair<std::uint32_t, std::uint32_t>>> RatePlaces(std::size_t most) const;
    // The event values it sets, each as the group and the kind, row by row.
    std::vector<std::pair<std::uint32_t, ValueKind>> EventPlaces() const;
    // Memory it holds, in bytes.
    std::size_t Bytes() const;

    // Once the first Swap stored its values in table (the old ones kept
    // here): calls changed for each value that a save now writes otherwise
    // than before, row by row, events before rates.
    void ForEachChange(const GroupTable &table, const std::function<void(const PatchedValue &)> &changed) const;

private:
    friend TablePatch ReadCsv(const GroupTable &, std::string_view, const std::string &);

    std::vector<std::uint32_t> rows_; // the group of each patch row
    std::vector<std::uint32_t> cols_; // the group each rate column is towards
    std::vector<std::uint64_t> lines_; // the CSV line of each patch row, where read from one
    // rows_.size() x 4 event values and rows_.size() x cols_.size() rates, row
    // by row; NaN (which no number text gives) leaves the value as it is.
    std::vector<float> events_;
    std::vector<float> rates_;
};

// Reads csv against table, all or nothing: throws CsvError for a bad header, an
// unknown or repeated name, a row longer or shorter than the header, a value in
// the cell of a group towards itself, and UTF-16 text or semicolons between
// cells, and the number
// rules' ConvertError or OverflowError for a bad cell, each located at the
// CSV's line and column (1-based) and naming sourceName as the file. The table
// is only read.
TablePatch ReadCsv(const GroupTable &table, std::string_view csv, const std::string &sourceName);

} // namespace varnoleth
