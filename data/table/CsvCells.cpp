#include "CsvCells.h"

#include "base/DataErrors.h"

#include <algorithm>

namespace varnoleth {

namespace {

[[noreturn]] void Fail(const std::string &sourceName, const char *message, const CsvCell &cell)
{
    CsvError error(message);
    error.SetLocation(sourceName, cell.line, cell.column);
    throw error;
}

} // namespace

CsvShape ShapeOfCsv(std::string_view text)
{
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        return CsvShape::Utf16;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // The first line; in UTF-16 its line break is a byte of its own too.
    const std::string_view line = text.substr(0, std::min(text.find_first_of("\r\n"), std::size_t{4096}));
    std::size_t nuls[2] = {0, 0};
    for (std::size_t i = 0; i < line.size(); ++i)
        nuls[i % 2] += line[i] == '\0' ? 1 : 0;
    if (line.size() >= 2 && (nuls[0] == 0) != (nuls[1] == 0) && (nuls[0] + nuls[1]) * 3 >= line.size())
        return CsvShape::Utf16;
    if (line.find(';') != std::string_view::npos && line.find(',') == std::string_view::npos)
        return CsvShape::Semicolons;
    return CsvShape::Commas;
}

bool CsvCells::Next(CsvCell &cell, bool &last)
{
    if (emptyAtEnd_) { // a comma at the very end leaves one empty cell
        emptyAtEnd_ = false;
        cell = CsvCell{{}, line_, column_};
        last = true;
        return true;
    }
    if (p_ == end_)
        return false;
    cell.line = line_;
    cell.column = column_;
    cell.text = *p_ == '"' ? Quoted(cell) : Plain();
    last = true;
    if (p_ == end_) {
        column_ = 1;
    } else if (*p_ == ',') {
        ++p_;
        ++column_;
        emptyAtEnd_ = p_ == end_;
        last = false;
    } else { // a line break ends the record
        p_ += (*p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n') ? 2 : 1;
        ++line_;
        column_ = 1;
    }
    return true;
}

void CsvCells::SkipLine()
{
    while (p_ < end_ && *p_ != '\r' && *p_ != '\n')
        ++p_;
    column_ = 1;
    emptyAtEnd_ = false;
    if (p_ == end_)
        return;
    p_ += (*p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n') ? 2 : 1;
    ++line_;
}

std::string_view CsvCells::Plain()
{
    const char *b = p_;
    while (p_ < end_ && *p_ != ',' && *p_ != '\r' && *p_ != '\n')
        ++p_;
    return std::string_view(b, static_cast<std::size_t>(p_ - b));
}

std::string_view CsvCells::Quoted(const CsvCell &cell)
{
    ++p_; // the opening quotation mark
    const char *const start = p_;
    const char *b = p_;
    bool built = false;      // only when the cell holds a doubled quotation mark
    std::uint64_t lines = 0; // line breaks inside the cell, counted once it is whole
    for (;;) {
        const char *q = p_;
        while (q < end_ && *q != '"') {
            if (*q == '\n' || (*q == '\r' && !(q + 1 < end_ && q[1] == '\n')))
                ++lines;
            ++q;
        }
        if (q == end_) {
            p_ = start; // SkipLine goes on after the line the cell began in
            Fail(sourceName_, "a quoted cell has no closing quotation mark", cell);
        }
        if (q + 1 < end_ && q[1] == '"') { // "" stands for one quotation mark
            if (!built)
                unescaped_.clear();
            built = true;
            unescaped_.append(b, static_cast<std::size_t>(q + 1 - b));
            p_ = b = q + 2;
            continue;
        }
        p_ = q + 1;
        line_ += lines;
        if (p_ < end_ && *p_ != ',' && *p_ != '\r' && *p_ != '\n')
            Fail(sourceName_, "a quoted cell goes on after its closing quotation mark", cell);
        if (!built)
            return std::string_view(b, static_cast<std::size_t>(q - b));
        unescaped_.append(b, static_cast<std::size_t>(q - b));
        return unescaped_;
    }
}

} // namespace varnoleth
