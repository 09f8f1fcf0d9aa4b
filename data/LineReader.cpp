#include "LineReader.h"

#include "DataErrors.h"

#include <cerrno>
#include <unistd.h>

namespace varnoleth {

namespace {
constexpr std::size_t BlockSize = 1 << 20;
}

FileLines::FileLines(int fd) : fd_(fd), buffer_(BlockSize) {}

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

bool FileLines::Refill()
{
    const std::size_t kept = end_ - begin_;
    if (begin_ > 0)
        std::memmove(buffer_.data(), buffer_.data() + begin_, kept);
    begin_ = 0;
    end_ = kept;
    if (kept == buffer_.size()) // one line longer than the block
        buffer_.resize(buffer_.size() * 2);
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ReadError();
        if (n == 0)
            atEnd_ = true;
        else
            readAny_ = true;
        end_ += static_cast<std::size_t>(n);
        return n > 0 || kept > 0;
    }
}

void FileLines::Rewind()
{
    if (::lseek(fd_, 0, SEEK_SET) != 0)
        throw ReadError();
    begin_ = end_ = 0;
    atEnd_ = false;
    atLineStart_ = true;
    lineNumber_ = 0;
}

} // namespace varnoleth
