#pragma once
// Builds a text in a buffer and hands it to a TextSink in pieces, so even the
// largest table is written without holding its whole text in memory.

#include "numbers/NumberText.h"
#include "SafeWrite.h"

#include <algorithm>
#include <cstring>
#include <memory>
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

    void Grow(std::size_t capacity)
    {
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
        if (used_ > 0)
            std::memcpy(bigger.get(), buffer_.get(), used_);
        buffer_ = std::move(bigger);
        capacity_ = capacity;
    }

    TextSink &sink_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::size_t flushAt_ = PieceSize;
};

} // namespace varnoleth
