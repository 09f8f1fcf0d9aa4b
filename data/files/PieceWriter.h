#pragma once
// Builds a text in a buffer and hands it to a TextSink in pieces, so even the
// largest table is written without holding its whole text in memory.

#include "FileSystem.h"
#include "numbers/NumberText.h"
#include "SafeWrite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

namespace varnoleth {

// Text is handed on in pieces of about this size.
constexpr std::size_t PieceSize = 1 << 20;

// Collects text in a buffer and hands it on in pieces of about PieceSize.
// The buffer starts small and doubles up to PieceSize, so a short text costs
// a short buffer. Lines are written straight into the buffer; each must fit in
// the room that Reserve made for it.
class PieceWriter {
public:
    explicit PieceWriter(TextSink &sink) : sink_(sink) {}
    // Hands text on only when Flush is called, however long it grows: for a
    // text that may go to the sink only once its turn comes.
    struct WhenFlushed {};
    PieceWriter(TextSink &sink, WhenFlushed) : sink_(sink), flushAt_(WhenFlushedOnly) {}
    // From now on hands text on in pieces as it grows (true), or only when
    // Flush is called (false).
    void HandOnInPieces(bool pieces) { flushAt_ = pieces ? PieceSize : WhenFlushedOnly; }

    // Room for at least n more bytes at Cursor().
    void Reserve(std::size_t n)
    {
        if (used_ + n <= capacity_)
            return;
        if (capacity_ >= flushAt_) {
            Flush();
            if (n <= capacity_)
                return;
        }
        Grow(std::max({used_ + n, 2 * capacity_, FirstCapacity}));
    }
    char *Cursor() { return buffer_.get() + used_; }
    void Advance(char *to) { used_ = static_cast<std::size_t>(to - buffer_.get()); }

    void Put(std::string_view text)
    {
        Reserve(text.size());
        std::memcpy(Cursor(), text.data(), text.size());
        used_ += text.size();
    }
    void PutValue(float value)
    {
        Reserve(MaxValueTextLength);
        Advance(FormatValue(Cursor(), value));
    }
    void Flush()
    {
        if (used_ > 0)
            sink_.Write(std::string_view(buffer_.get(), used_));
        used_ = 0;
    }

private:
    static constexpr std::size_t FirstCapacity = 4096;
    static constexpr std::size_t WhenFlushedOnly = static_cast<std::size_t>(-1);
    // From this size on, a buffer that only Flush empties (it grows as large
    // as the text of a run of sections) takes whole large pages: fresh memory
    // is met in one fault per large page rather than one per 4 KiB.
    static constexpr std::size_t InLargePagesFrom = fs::LargePageSize / 2;

    struct Free {
        void operator()(char *buffer) const noexcept { std::free(buffer); }
    };

    void Grow(std::size_t capacity)
    {
        const bool large = flushAt_ == WhenFlushedOnly && capacity >= InLargePagesFrom &&
                           capacity <= static_cast<std::size_t>(-1) - fs::LargePageSize;
        if (large)
            capacity = (capacity + fs::LargePageSize - 1) / fs::LargePageSize * fs::LargePageSize;
        std::unique_ptr<char, Free> bigger(large ? fs::AllocateInLargePages(capacity)
                                                 : static_cast<char *>(std::malloc(capacity)));
        if (!bigger)
            throw std::bad_alloc();
        if (used_ > 0)
            std::memcpy(bigger.get(), buffer_.get(), used_);
        buffer_ = std::move(bigger);
        capacity_ = capacity;
    }

    TextSink &sink_;
    std::unique_ptr<char, Free> buffer_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::size_t flushAt_ = PieceSize;
};

} // namespace varnoleth
