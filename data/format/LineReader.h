#pragma once
// The lines of a text in memory, each taken apart as it is handed out. A line
// ends at CR LF, LF or a lone CR; a line break at the very end adds no empty
// line. A UTF-8 byte order mark at the very start is skipped (Windows editors
// write one); anywhere else it is ordinary bytes.

#include "LineParts.h"
#include "LineScan.h"

#include <cstdint>
#include <string_view>

namespace varnoleth {

class LineReader {
public:
    // The lines of text from `from` on, which is 0 or a line start; a part of
    // a file passes the text up to the part's end. A byte order mark is
    // skipped only at the very start of the text.
    explicit LineReader(std::string_view text, std::size_t from = 0)
        : text_(text), skipped_(from == 0 && StartsWithByteOrderMark(text) ? ByteOrderMark.size() : 0),
          p_(text.data() + from + skipped_), end_(text.data() + text.size()), lineStart_(p_)
    {
    }

    // The next line, taken apart; false after the last one.
    bool Next(LineParts &parts) noexcept
    {
        if (p_ >= end_)
            return false;
        const char *semicolon = nullptr;
        const char *q = FindLineEnd(p_, end_, semicolon);
        lineStart_ = p_;
        Parse(std::string_view(p_, static_cast<std::size_t>(q - p_)), semicolon, parts);
        p_ = q < end_ ? q + BreakLength(q, end_) : q;
        ++lineNumber_;
        return true;
    }

    // Like Next, but passes over every line that cannot be a section header
    // or a "group" line without taking it apart (nor counting it).
    bool NextHeaderOrGroup(LineParts &parts) noexcept
    {
        p_ = FindHeaderOrGroupLine(p_, end_, atLineStart_);
        return Next(parts);
    }

    // Passes over the next `bytes` bytes, which hold `lines` whole lines, as
    // if they had been handed out.
    void PassOver(std::size_t bytes, std::uint64_t lines) noexcept
    {
        p_ += bytes;
        lineNumber_ += lines;
    }

    // No line at all: zero bytes, or a byte order mark alone.
    bool Empty() const noexcept { return text_.size() == skipped_; }
    bool SkippedByteOrderMark() const noexcept { return skipped_ != 0; }
    // Where the line handed out last begins in the text.
    std::size_t LineOffset() const noexcept { return static_cast<std::size_t>(lineStart_ - text_.data()); }
    // The lines handed out so far.
    std::uint64_t LineNumber() const noexcept { return lineNumber_; }

private:
    std::string_view text_;
    std::size_t skipped_;
    const char *p_;
    const char *end_;
    const char *lineStart_;
    std::uint64_t lineNumber_ = 0;
    bool atLineStart_ = true;
};

} // namespace varnoleth
