#include "LineReader.h"

#include "DataErrors.h"


namespace varnoleth {

namespace {
constexpr std::size_t BlockSize = 1 << 20;
}

FileLines::FileLines(fs::File &file) : file_(file), buffer_(BlockSize) {}

bool FileLines::Next(std::string_view &line)
{
    for (;;) {
        const char *p = buffer_.data() + begin_;
        const char *end = buffer_.data() + end_;
        const char *q = FindLineEnd(p, end, semicolon_);
        // A CR at the end of the block may be the first half of a CR LF.
        const bool complete = q < end && !(*q == '\r' && q + 1 == end && !atEnd_);
        if (complete || (atEnd_ && p < end)) {
            line = std::string_view(p, static_cast<std::size_t>(q - p));
            begin_ = static_cast<std::size_t>((q < end ? q + BreakLength(q, end) : q) - buffer_.data());
            ++lineNumber_;
            return true;
        }
        if (atEnd_ || !Refill())
            return false;
    }
}

bool FileLines::NextHeaderOrGroup(std::string_view &line)
{
    for (;;) {
        const char *start = buffer_.data() + begin_;
        const char *end = buffer_.data() + end_;
        const char *found = FindHeaderOrGroupLine(start, end, atLineStart_);
        begin_ = static_cast<std::size_t>(found - buffer_.data());
        if (found < end)
            return Next(line);
        if (atEnd_ || !Refill())
            return false;
    }
}

std::size_t FileLines::ReadSome()
{
    std::size_t got = 0;
    std::string reason;
    if (!file_.Read(buffer_.data() + end_, buffer_.size() - end_, got, reason))
        throw ReadError(reason);
    if (got == 0)
        atEnd_ = true;
    end_ += got;
    return got;
}

bool FileLines::Refill()
{
    const std::size_t kept = end_ - begin_;
    if (begin_ > 0)
        std::memmove(buffer_.data(), buffer_.data() + begin_, kept);
    begin_ = 0;
    end_ = kept;
    if (kept == buffer_.size()) // one line longer than the block
        buffer_.resize(buffer_.size() * 2);
    std::size_t got = ReadSome();
    if (!startChecked_) {
        // Nothing is consumed yet; a slow source may need more than one read
        // before the three bytes of a byte order mark are in.
        while (got > 0 && end_ < ByteOrderMark.size())
            got = ReadSome();
        startChecked_ = true;
        skippedMark_ = StartsWithByteOrderMark(std::string_view(buffer_.data(), end_));
        if (skippedMark_)
            begin_ = ByteOrderMark.size();
        readAny_ = end_ > begin_;
        return end_ > begin_;
    }
    if (got > 0)
        readAny_ = true;
    return got > 0 || kept > 0;
}

void FileLines::Rewind()
{
    if (!file_.Rewind())
        throw ReadError();
    begin_ = end_ = 0;
    atEnd_ = false;
    startChecked_ = false; // skippedMark_ keeps what the last reading found until the start is read again
    atLineStart_ = true;
    lineNumber_ = 0;
}

} // namespace varnoleth
