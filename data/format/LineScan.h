#pragma once
// The byte searches of the line reader and the line parser: line ends,
// the marks that give an entry its shape, and the starts of the lines that
// can name a group. SSE2 looks at sixteen bytes at a time where it is there.

#include <cstddef>
#include <cstdint>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace varnoleth {

// The first CR or LF in [p, end), or end. Looks at sixteen bytes at a time.
// semicolon gets the first ';' before it, where a comment starts, or nullptr.
inline const char *FindLineEnd(const char *p, const char *end, const char *&semicolon) noexcept
{
    semicolon = nullptr;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i semicolons = _mm_set1_epi8(';');
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const auto breaks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr))));
        if (semicolon == nullptr) {
            auto marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, semicolons)));
            if (breaks != 0)
                marks &= (1u << __builtin_ctz(breaks)) - 1; // only before the line break
            if (marks != 0)
                semicolon = p + __builtin_ctz(marks);
        }
        if (breaks != 0)
            return p + __builtin_ctz(breaks);
        p += 16;
    }
#endif
    for (; p < end && *p != '\n' && *p != '\r'; ++p) {
        if (*p == ';' && semicolon == nullptr)
            semicolon = p;
    }
    return p;
}

// The first byte c in [p, end), or end.
inline const char *FindByte(const char *p, const char *end, char c) noexcept
{
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(c);
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(x, wanted));
        if (found != 0)
            return p + __builtin_ctz(static_cast<unsigned>(found));
        p += 16;
    }
#endif
    while (p < end && *p != c)
        ++p;
    return p;
}

// The bytes that give an entry line its shape: the first ';' (where the
// comment starts), the first '=' before it, and the first ',' between that '='
// and the ';'. Each is nullptr when there is none.
struct LineMarks {
    const char *semicolon = nullptr;
    const char *equals = nullptr;
    const char *comma = nullptr;
};

// semicolon is the first ';' in [p, end), or nullptr, as FindLineEnd found it.
inline LineMarks FindLineMarks(const char *p, const char *end, const char *semicolon) noexcept
{
    LineMarks marks;
    marks.semicolon = semicolon;
    const char *stop = semicolon != nullptr ? semicolon : end;
    const char *eq = FindByte(p, stop, '=');
    if (eq == stop)
        return marks;
    marks.equals = eq;
    const char *comma = FindByte(eq + 1, stop, ',');
    if (comma != stop)
        marks.comma = comma;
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
    // Sixty-four bytes a time: the masks of four loads, put side by side,
    // are tested at once. Bytes up to 32 count as wanted here, breaks too;
    // the breaks are taken out of the hits.
    const __m128i thirtyTwo = _mm_set1_epi8(32);
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 64) {
        std::uint64_t breakBits = 0, wantedBits = 0;
        auto chunk = [&](int shift) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + shift));
            const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr));
            const __m128i wanted = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, bracket), _mm_cmpeq_epi8(x, g)),
                                                _mm_cmpeq_epi8(_mm_subs_epu8(x, thirtyTwo), zero));
            breakBits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(breaks))) << shift;
            wantedBits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(wanted))) << shift;
        };
        chunk(0);
        chunk(16);
        chunk(32);
        chunk(48);
        const std::uint64_t starts = (breakBits << 1) | (atLineStart ? 1u : 0u);
        const std::uint64_t hits = starts & wantedBits & ~breakBits;
        if (hits != 0) {
            atLineStart = true;
            return p + __builtin_ctzll(hits);
        }
        atLineStart = (breakBits >> 63) != 0;
        p += 64;
    }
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

// The UTF-8 byte order mark.
inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

inline bool StartsWithByteOrderMark(std::string_view text) noexcept
{
    return text.size() >= ByteOrderMark.size() && text.substr(0, ByteOrderMark.size()) == ByteOrderMark;
}

// Length of the line break at q (one of CR LF, LF, CR), given the byte after it.
inline std::size_t BreakLength(const char *q, const char *end) noexcept
{
    return (*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1;
}

} // namespace varnoleth
