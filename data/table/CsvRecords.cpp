#include "CsvRecords.h"

#include "base/DataErrors.h"

namespace varnoleth {

namespace {

[[noreturn]] void Fail(const std::string &sourceName, const std::string &message, const CsvCell &cell)
{
    CsvError error(message);
    error.SetLocation(sourceName, cell.line, cell.column);
    throw error;
}

} // namespace

CsvRecords::CsvRecords(std::string_view text, const std::string &sourceName)
    : p_(text.data()), end_(text.data() + text.size()), sourceName_(sourceName)
{
}

bool CsvRecords::Next(std::vector<CsvCell> &cells)
{
    cells.clear();
    unescaped_.clear();
    if (p_ == end_)
        return false;
    for (;;) {
        CsvCell cell;
        cell.line = line_;
        cell.column = cells.size() + 1;
        if (*p_ == '"')
            cell.text = Quoted(cell);
        else
            cell.text = Plain();
        cells.push_back(cell);
        if (p_ == end_)
            return true;
        if (*p_ == ',') {
            ++p_;
            if (p_ == end_) { // a comma at the very end leaves one empty cell
                cells.push_back(CsvCell{{}, line_, cells.size() + 1});
                return true;
            }
            continue;
        }
        // A line break ends the record.
        p_ += (*p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n') ? 2 : 1;
        ++line_;
        return true;
    }
}

void CsvRecords::SkipLine()
{
    while (p_ < end_ && *p_ != '\r' && *p_ != '\n')
        ++p_;
    if (p_ == end_)
        return;
    p_ += (*p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n') ? 2 : 1;
    ++line_;
}

std::string_view CsvRecords::Plain()
{
    const char *b = p_;
    while (p_ < end_ && *p_ != ',' && *p_ != '\r' && *p_ != '\n')
        ++p_;
    return std::string_view(b, static_cast<std::size_t>(p_ - b));
}

std::string_view CsvRecords::Quoted(const CsvCell &cell)
{
    ++p_; // the opening quotation mark
    const char *const start = p_;
    const char *b = p_;
    std::string *built = nullptr; // only when the cell holds a doubled quotation mark
    std::uint64_t lines = 0;      // line breaks inside the cell, counted once it is whole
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
            if (built == nullptr)
                built = &unescaped_.emplace_back();
            built->append(b, static_cast<std::size_t>(q + 1 - b));
            p_ = b = q + 2;
            continue;
        }
        p_ = q + 1;
        line_ += lines;
        if (p_ < end_ && *p_ != ',' && *p_ != '\r' && *p_ != '\n')
            Fail(sourceName_, "a quoted cell goes on after its closing quotation mark", cell);
        if (built == nullptr)
            return std::string_view(b, static_cast<std::size_t>(q - b));
        built->append(b, static_cast<std::size_t>(q - b));
        return *built;
    }
}

} // namespace varnoleth
