#pragma once
// Line sources for the reader: the lines of a text in memory, or of a file read
// in blocks, so a file is never held in memory whole. A line ends at CR LF, LF
// or a lone CR; a line break at the very end adds no empty line. Lines handed
// out stay valid until the next call.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace varnoleth {

// The first CR or LF in [p, end), or end. Looks at sixteen bytes at a time.
inline const char *FindLineEnd(const char *p, const char *end) noexcept
{
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr)));
        if (found != 0)
            return p + __builtin_ctz(static_cast<unsigned>(found));
        p += 16;
    }
#endif
    while (p < end && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

// The bytes that give an entry line its shape, found in one walk over [p, end):
// the first ';' (where the comment starts), the first '=' before it, and the
// first ',' between that '=' and the ';'. Each is nullptr when there is none.
struct LineMarks {
    const char *semicolon = nullptr;
    const char *equals = nullptr;
    const char *comma = nullptr;
};

inline LineMarks FindLineMarks(const char *p, const char *end) noexcept
{
    LineMarks marks;
#ifdef __SSE2__
    const __m128i semicolons = _mm_set1_epi8(';');
    const __m128i equals = _mm_set1_epi8('=');
    const __m128i commas = _mm_set1_epi8(',');
    // Takes the marks of the bytes from 'at' on, given the masks of the 16
    // bytes there; true once the ';' is found, which ends the search.
    auto take = [&marks](const char *at, unsigned s, unsigned e, unsigned c) {
        if (s != 0) { // nothing behind the ';' counts
            const unsigned before = (1u << __builtin_ctz(s)) - 1;
            e &= before;
            c &= before;
        }
        if (marks.equals == nullptr) {
            if (e != 0) {
                const auto pos = static_cast<unsigned>(__builtin_ctz(e));
                marks.equals = at + pos;
                c &= ~((2u << pos) - 1); // only commas after the '='
            } else {
                c = 0;
            }
        }
        if (marks.comma == nullptr && c != 0)
            marks.comma = at + __builtin_ctz(c);
        if (s != 0)
            marks.semicolon = at + __builtin_ctz(s);
        return s != 0;
    };
    auto masks = [&](const char *at, unsigned &s, unsigned &e, unsigned &c) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        s = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, semicolons)));
        e = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, equals)));
        c = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, commas)));
    };
    if (end - p >= 16) {
        unsigned s, e, c;
        for (; end - p >= 16; p += 16) {
            masks(p, s, e, c);
            if (take(p, s, e, c))
                return marks;
        }
        if (p < end) {
            // The last bytes: the 16 that end the line, less those already seen.
            const char *last = end - 16;
            const auto seen = static_cast<unsigned>(p - last);
            masks(last, s, e, c);
            take(p, s >> seen, e >> seen, c >> seen);
        }
        return marks;
    }
#endif
    for (; p < end; ++p) {
        const char ch = *p;
        if (ch == ';') {
            marks.semicolon = p;
            break;
        }
        if (ch == '=') {
            if (marks.equals == nullptr)
                marks.equals = p;
        } else if (ch == ',' && marks.equals != nullptr && marks.comma == nullptr) {
            marks.comma = p;
        }
    }
    return marks;
}

// The first line start in [p, end) whose first byte is '[', 'g' or a blank
// (a byte up to 32 other than CR and LF), or end: the only lines that can be a
// section header or a "group" line. atLineStart tells whether p starts a line,
// and on return whether end does.
inline const char *FindHeaderOrGroupLine(const char *p, const char *end, bool &atLineStart) noexcept
{
    auto interesting = [](char c) {
        return c == '[' || c == 'g' || (static_cast<unsigned char>(c) <= 32 && c != '\n' && c != '\r');
    };
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i bracket = _mm_set1_epi8('[');
    const __m128i g = _mm_set1_epi8('g');
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i blankLimit = _mm_set1_epi8(static_cast<char>(32 ^ 0x80)); // unsigned <= 32, signed compare
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i lfs = _mm_cmpeq_epi8(x, lf);
        const __m128i crs = _mm_cmpeq_epi8(x, cr);
        const __m128i breaks = _mm_or_si128(lfs, crs);
        const __m128i blanks = _mm_andnot_si128(breaks, _mm_cmpgt_epi8(_mm_add_epi8(blankLimit, _mm_set1_epi8(1)),
                                                                      _mm_xor_si128(x, bias)));
        const __m128i wanted = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, bracket), _mm_cmpeq_epi8(x, g)), blanks);
        const auto breakBits = static_cast<unsigned>(_mm_movemask_epi8(breaks));
        const unsigned starts = ((breakBits << 1) | (atLineStart ? 1u : 0u)) & 0xFFFF;
        const unsigned hits = starts & static_cast<unsigned>(_mm_movemask_epi8(wanted));
        if (hits != 0) {
            atLineStart = true;
            return p + __builtin_ctz(hits);
        }
        atLineStart = (breakBits & 0x8000) != 0;
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        if (atLineStart && interesting(*p)) {
            return p;
        }
        atLineStart = *p == '\n' || *p == '\r';
    }
    return p;
}

// Length of the line break at q (one of CR LF, LF, CR), given the byte after it.
inline std::size_t BreakLength(const char *q, const char *end) noexcept
{
    return (*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1;
}

class MemoryLines {
public:
    explicit MemoryLines(std::string_view text) : text_(text) { Rewind(); }

    bool Next(std::string_view &line) noexcept
    {
        if (p_ >= end_)
            return false;
        const char *q = FindLineEnd(p_, end_);
        line = std::string_view(p_, static_cast<std::size_t>(q - p_));
        p_ = q < end_ ? q + BreakLength(q, end_) : q;
        ++lineNumber_;
        return true;
    }

    // Like Next, but skips every line that cannot be a header or a "group" line.
    bool NextHeaderOrGroup(std::string_view &line) noexcept
    {
        p_ = FindHeaderOrGroupLine(p_, end_, atLineStart_);
        return Next(line);
    }

    bool Empty() const noexcept { return text_.empty(); }

    void Rewind() noexcept
    {
        p_ = text_.data();
        end_ = text_.data() + text_.size();
        lineNumber_ = 0;
        atLineStart_ = true;
    }

    std::uint64_t LineNumber() const noexcept { return lineNumber_; }

private:
    std::string_view text_;
    const char *p_ = nullptr;
    const char *end_ = nullptr;
    std::uint64_t lineNumber_ = 0;
    bool atLineStart_ = true;
};

// Lines of an open file, read block by block from its start. Throws ReadError
// when reading fails. Line numbers count only the lines Next hands out.
class FileLines {
public:
    explicit FileLines(int fd);

    bool Next(std::string_view &line);
    bool NextHeaderOrGroup(std::string_view &line);
    bool Empty() const noexcept { return !readAny_; }
    void Rewind();
    std::uint64_t LineNumber() const noexcept { return lineNumber_; }

private:
    // Keeps the unread bytes and reads more behind them; false at the end of the file.
    bool Refill();

    int fd_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool readAny_ = false;
    bool atLineStart_ = true;
    std::uint64_t lineNumber_ = 0;
};

} // namespace varnoleth
