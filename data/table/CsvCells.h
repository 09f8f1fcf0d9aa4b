#pragma once
// Reads a CSV text (RFC 4180) cell by cell: the CSV tables of the spreadsheet
// round trip and the labels files.

#include <cstdint>
#include <string>
#include <string_view>

namespace varnoleth {

struct CsvCell {
    std::string_view text; // without its quotes, "" turned into "
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

// Takes a CSV text apart cell by cell, so that no record is ever held whole (a
// header of fifty million commas costs nothing). A record ends at CR LF, LF or
// a lone CR outside quotes; a quoted cell may hold commas, line breaks and ""
// for a quotation mark.
// A cell's text without the blanks and control bytes (up to 32) around it,
// as the CSV tables and the labels files compare names.
inline std::string_view StripBlanks(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32)
        s.remove_suffix(1);
    return s;
}

// What a text handed over as CSV is, where it is not comma-separated text a
// CSV reader takes: UTF-16 text (a spreadsheet's "Unicode text"), told by its
// byte order mark or by NUL bytes in every other byte of its first line; or
// cells separated by semicolons (a spreadsheet set to a language whose decimal
// mark is a comma saves so), told by a first line with a semicolon and no
// comma. Looks at the first line only.
enum class CsvShape { Commas, Utf16, Semicolons };
CsvShape ShapeOfCsv(std::string_view text);

class CsvCells {
public:
    // sourceName names the text in errors.
    CsvCells(std::string_view text, const std::string &sourceName)
        : p_(text.data()), end_(text.data() + text.size()), sourceName_(sourceName)
    {
    }

    // The next cell, valid until the next call; last: it ends its record.
    // False at the end of the text. Throws CsvError, located at the cell, for
    // a quoted cell without its closing quotation mark or one that goes on
    // after it.
    bool Next(CsvCell &cell, bool &last);

    // After Next threw: skips what is left of the line the error arose in, so
    // that reading goes on with the next record there.
    void SkipLine();

private:
    std::string_view Plain();
    std::string_view Quoted(const CsvCell &cell);

    const char *p_;
    const char *end_;
    const std::string &sourceName_;
    std::uint64_t line_ = 1;
    std::uint64_t column_ = 1;
    bool emptyAtEnd_ = false;
    std::string unescaped_; // the current cell, where it had "" in it
};

} // namespace varnoleth
