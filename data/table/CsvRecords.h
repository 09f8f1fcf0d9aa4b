#pragma once
// Reads a CSV text (RFC 4180) record by record: the CSV tables of the
// spreadsheet round trip and the labels files.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace varnoleth {

struct CsvCell {
    std::string_view text; // without its quotes, "" turned into "
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

// Splits a CSV text into records of cells. A record ends at CR LF, LF or a lone
// CR outside quotes; a quoted cell may hold commas, line breaks and "" for a
// quotation mark. The cells' texts stay valid until the next call of Next.
class CsvRecords {
public:
    // sourceName names the text in errors.
    CsvRecords(std::string_view text, const std::string &sourceName);

    // The cells of the next record; false at the end of the text. Throws
    // CsvError, located at the cell, for a quoted cell without its closing
    // quotation mark or one that goes on after it.
    bool Next(std::vector<CsvCell> &cells);

    // After Next threw: skips what is left of the line the error arose in, so
    // that reading goes on with the next line.
    void SkipLine();

private:
    std::string_view Plain();
    std::string_view Quoted(const CsvCell &cell);

    const char *p_;
    const char *end_;
    const std::string &sourceName_;
    std::uint64_t line_ = 1;
    std::deque<std::string> unescaped_; // stable storage for cells that had "" in them
};

} // namespace varnoleth
