#pragma once
// Line sources for the reader: the lines of a text in memory, or of a file read
// in blocks, so a file is never held in memory whole. A line ends at CR LF, LF
// or a lone CR; a line break at the very end adds no empty line. Lines handed
// out stay valid until the next call. A UTF-8 byte order mark at the very start
// is skipped (Windows editors write one); anywhere else it is ordinary bytes.

#include "files/FileSystem.h"
#include "LineParts.h"
#include "LineScan.h"
#include "LongLine.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace varnoleth {

// The block a file is read in. Lines longer than a block are taken apart as
// they are read (LongLine.h), so memory never grows with a line.
constexpr std::size_t DefaultBlockSize = std::size_t{1} << 20;
// The smallest block: room for a byte order mark and a byte behind it.
constexpr std::size_t MinBlockSize = 4;

// The lines of a text in memory, or of the part of it from a line start on.
class MemoryLines {
public:
    // from: where the lines begin, 0 or a line start; a byte order mark is
    // skipped only at the very start of the text.
    explicit MemoryLines(std::string_view text, std::size_t from = 0)
        : text_(text), from_(from),
          skipped_(from == 0 && StartsWithByteOrderMark(text) ? ByteOrderMark.size() : 0)
    {
        Rewind();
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

    // Like Next, but skips every line that cannot be a header or a "group" line.
    bool NextHeaderOrGroup(LineParts &parts) noexcept
    {
        p_ = FindHeaderOrGroupLine(p_, end_, atLineStart_);
        return Next(parts);
    }

    // Lines in memory are never long: there is nothing to cut or to take.
    void SetNeeds(const PartNeeds &) noexcept {}
    bool TakeLongValue(std::string &) noexcept { return false; }
    bool TakeLongNumber(std::string &) noexcept { return false; }

    // No line at all: zero bytes, or a byte order mark alone.
    bool Empty() const noexcept { return text_.size() == skipped_; }
    bool SkippedByteOrderMark() const noexcept { return skipped_ != 0; }
    // Where the line Next handed out last begins, counted from the start of the text.
    std::uint64_t LineOffset() const noexcept { return static_cast<std::uint64_t>(lineStart_ - text_.data()); }
    // Where the text ends: its size.
    std::uint64_t EndOffset() const noexcept { return text_.size(); }

    void Rewind() noexcept
    {
        p_ = text_.data() + from_ + skipped_;
        end_ = text_.data() + text_.size();
        lineStart_ = p_;
        lineNumber_ = 0;
        atLineStart_ = true;
    }

    std::uint64_t LineNumber() const noexcept { return lineNumber_; }

private:
    std::string_view text_;
    std::size_t from_;
    std::size_t skipped_;
    const char *p_ = nullptr;
    const char *end_ = nullptr;
    const char *lineStart_ = nullptr;
    std::uint64_t lineNumber_ = 0;
    bool atLineStart_ = true;
};

// Where FileLines reads its bytes from: an open file (FileBlocks), or any
// other source that hands out bytes by offset the same way.
class BlockSource {
public:
    virtual ~BlockSource() = default;
    // Reads up to n bytes from offset on (fewer is no end); 0 at the end.
    // False on failure, with the reason.
    virtual bool ReadAt(std::uint64_t offset, char *buffer, std::size_t n, std::size_t &got, std::string &reason) = 0;
    // The size when reading began; 0 when it cannot be told.
    virtual std::uint64_t Size() const = 0;
};

// The bytes of an open file.
class FileBlocks : public BlockSource {
public:
    explicit FileBlocks(fs::File &file) : file_(file) {}
    bool ReadAt(std::uint64_t offset, char *buffer, std::size_t n, std::size_t &got, std::string &reason) override
    {
        return file_.ReadAt(offset, buffer, n, got, reason);
    }
    std::uint64_t Size() const override { return file_.Size(); }

private:
    fs::File &file_;
};

// Lines of an open file, or of a run of its bytes from a line start, read
// block by block. Reads at its own positions, so several of them may read one
// file at once. Throws ReadError when reading fails. Line numbers count only
// the lines Next hands out.
class FileLines {
public:
    static constexpr std::uint64_t ToTheEnd = ~std::uint64_t{0};

    // The lines of [from, to) of the file; from is 0 or a line start. A byte
    // order mark is skipped only at the very start of the file.
    explicit FileLines(BlockSource &file, std::uint64_t from = 0, std::uint64_t to = ToTheEnd,
                       std::size_t blockSize = DefaultBlockSize);

    bool Next(LineParts &parts);
    bool NextHeaderOrGroup(LineParts &parts);
    // What a line longer than a block must keep of its parts.
    void SetNeeds(const PartNeeds &needs) { needs_ = needs; }
    // Moves out the value of the line handed out last when it was longer than
    // a block and its value was kept whole; false otherwise.
    bool TakeLongValue(std::string &to) { return lastWasLong_ && long_.TakeValue(to); }
    // The same for the number of that line.
    bool TakeLongNumber(std::string &to) { return lastWasLong_ && long_.TakeNumber(to); }
    // No line at all: zero bytes, or a byte order mark alone.
    bool Empty() const noexcept { return !readAny_; }
    // Known once the start has been read (the reader asks after its first walk).
    bool SkippedByteOrderMark() const noexcept { return skippedMark_; }
    // Where the line Next handed out last begins in the file.
    std::uint64_t LineOffset() const noexcept { return lineOffset_; }
    // Where the bytes read so far end; the file's size once Next gave false.
    std::uint64_t EndOffset() const noexcept { return bufferOffset_ + end_; }
    void Rewind();
    std::uint64_t LineNumber() const noexcept { return lineNumber_; }

private:
    // Keeps the unread bytes and reads more behind them; false when nothing is
    // left at all.
    bool Refill();
    // Reads what fits behind the bytes held; 0 at the end.
    std::size_t ReadSome();
    // Takes apart a line that does not fit in the block, starting at begin_.
    void NextLong(LineParts &parts);

    BlockSource &file_;
    std::uint64_t from_;
    std::uint64_t to_;
    std::size_t blockSize_;
    std::unique_ptr<char[]> buffer_;
    std::uint64_t bufferOffset_ = 0; // where buffer_[0] stands in the file
    std::uint64_t position_ = 0;     // where the next read starts
    std::uint64_t lineOffset_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool readAny_ = false;
    bool startChecked_ = false;
    bool skippedMark_ = false;
    bool atLineStart_ = true;
    bool lastWasLong_ = false;
    std::uint64_t size_ = 0; // the file's size when it was opened, for the room of long lines
    std::uint64_t lineNumber_ = 0;
    PartNeeds needs_;
    LongLineParts long_;
};

} // namespace varnoleth
