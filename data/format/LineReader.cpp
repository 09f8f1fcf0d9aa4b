/*
 * Hands out the lines of the byte range [from, to) of a block source, read into one buffer of at
 * most blockSize bytes, each line taken apart into LineParts as Next returns it. Next looks for a
 * line end in the unread bytes between begin_ and end_. When none is there it calls Refill, which
 * moves those bytes to the front and reads more behind them. A line that fills the whole buffer
 * goes to NextLong, which gathers it piece by piece through long_. The first Refill after Rewind
 * also skips a byte order mark, but only when the range starts at offset 0.
 */
#include "LineReader.h"

#include "base/DataErrors.h"

#include <algorithm>

namespace varnoleth {

FileLines::FileLines(BlockSource &file, std::uint64_t from, std::uint64_t to, std::size_t blockSize)
    : file_(file), from_(from), to_(to), blockSize_(std::max<std::size_t>(blockSize, MinBlockSize)),
      buffer_(std::make_unique_for_overwrite<char[]>(blockSize_)), size_(file.Size())
{
    Rewind();
}

bool FileLines::Next(LineParts &parts)
{
    for (;;) {
        const char *p = buffer_.get() + begin_;
        const char *end = buffer_.get() + end_;
        const char *semicolon = nullptr;
        const char *q = FindLineEnd(p, end, semicolon);
        // A CR at the end of the block may be the first half of a CR LF.
        const bool complete = q < end && !(*q == '\r' && q + 1 == end && !atEnd_);
        // A line is handed out when its break is in the buffer, or when the range is used up and
        // bytes without a break remain; with atEnd_ and p == end no line is left.
        if (complete || (atEnd_ && p < end)) {
            lastWasLong_ = false;
            lineOffset_ = bufferOffset_ + begin_;
            Parse(std::string_view(p, static_cast<std::size_t>(q - p)), semicolon, parts);
            // begin_ moves past the break, which may be two bytes for CR LF; for a last line
            // without a break it stays at end.
            begin_ = static_cast<std::size_t>((q < end ? q + BreakLength(q, end) : q) - buffer_.get());
            ++lineNumber_;
            return true;
        }
        if (atEnd_)
            return false;
        // Nothing is consumed and the buffer is full, so there is no room to read more and the
        // line is longer than a block; with blockSize 4096, a 5000-byte line takes this path.
        if (begin_ == 0 && end_ == blockSize_) {
            NextLong(parts);
            return true;
        }
        if (!Refill())
            return false;
    }
}

void FileLines::NextLong(LineParts &parts)
{
    lineOffset_ = bufferOffset_ + begin_;
    lastWasLong_ = true;
    // The bytes of the file from the line's start on bound the line's length.
    long_.Start(needs_, size_ > lineOffset_ ? size_ - lineOffset_ : 0);
    for (;;) {
        const char *p = buffer_.get() + begin_;
        const char *end = buffer_.get() + end_;
        const char *ignored = nullptr;
        const char *q = FindLineEnd(p, end, ignored);
        long_.Add(p, q);
        begin_ = static_cast<std::size_t>(q - buffer_.get());
        if (q < end) {
            // Refill keeps the CR at the buffer's front, so BreakLength can see whether an LF
            // follows it in the next block.
            if (*q == '\r' && q + 1 == end && !atEnd_) {
                Refill(); // the CR alone stays, and whatever follows it is read
                q = buffer_.get() + begin_;
                end = buffer_.get() + end_;
            }
            begin_ = static_cast<std::size_t>(q + BreakLength(q, end) - buffer_.get());
            break;
        }
        if (atEnd_ || !Refill())
            break; // the last line, without a line break
    }
    long_.Finish(parts);
    ++lineNumber_;
}

bool FileLines::NextHeaderOrGroup(LineParts &parts)
{
    for (;;) {
        const char *start = buffer_.get() + begin_;
        const char *end = buffer_.get() + end_;
        const char *found = FindHeaderOrGroupLine(start, end, atLineStart_);
        // Skipped lines are neither parsed nor counted in lineNumber_; atLineStart_ carries across
        // blocks whether the next block begins a line.
        begin_ = static_cast<std::size_t>(found - buffer_.get());
        if (found < end)
            return Next(parts);
        if (atEnd_ || !Refill())
            return false;
    }
}

std::size_t FileLines::ReadSome()
{
    // Reads stop at to_, so a part never reads past its end; a read of zero bytes marks the end of
    // the range.
    const std::uint64_t left = to_ - position_;
    const std::size_t room = blockSize_ - end_;
    std::size_t got = 0;
    if (left > 0 && room > 0) {
        std::string reason;
        if (!file_.ReadAt(position_, buffer_.get() + end_, static_cast<std::size_t>(std::min<std::uint64_t>(room, left)),
                          got, reason))
            throw ReadError(reason);
    }
    if (got == 0)
        atEnd_ = true;
    position_ += got;
    end_ += got;
    return got;
}

bool FileLines::Refill()
{
    const std::size_t kept = end_ - begin_;
    // The unconsumed bytes, part of a line, move to the front so the next read appends to them;
    // bufferOffset_ keeps the file offset of buffer_[0].
    if (begin_ > 0)
        std::memmove(buffer_.get(), buffer_.get() + begin_, kept);
    bufferOffset_ += begin_;
    begin_ = 0;
    end_ = kept;
    std::size_t got = ReadSome();
    if (!startChecked_) {
        // Nothing is consumed yet; a slow source may need more than one read
        // before the three bytes of a byte order mark are in.
        while (got > 0 && end_ < ByteOrderMark.size() && end_ < blockSize_)
            got = ReadSome();
        startChecked_ = true;
        skippedMark_ = from_ == 0 && StartsWithByteOrderMark(std::string_view(buffer_.get(), end_));
        if (skippedMark_)
            begin_ = ByteOrderMark.size();
        // False when the range held nothing or only a byte order mark.
        readAny_ = end_ > begin_;
        return end_ > begin_;
    }
    if (got > 0)
        readAny_ = true;
    return got > 0 || kept > 0;
}

void FileLines::Rewind()
{
    bufferOffset_ = position_ = lineOffset_ = from_;
    begin_ = end_ = 0;
    atEnd_ = false;
    startChecked_ = false; // skippedMark_ keeps what the last reading found until the start is read again
    atLineStart_ = true;
    lineNumber_ = 0;
}

} // namespace varnoleth
