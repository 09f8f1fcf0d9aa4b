/*
 * Converts between single-byte code-page text and UTF-8. The built-in Windows-1252 table is
 * Latin-1 with 32 bytes overridden. On Windows the system's ANSI page is probed byte by byte and
 * is used for the table only when every byte converts to one character and back. ByteCodePage
 * precomputes each byte's UTF-8 and a sorted (code point, byte) array for the way back.
 * Utf8Sequence is the one decoder behind FromUtf8 and IsUtf8. The pages are function-local
 * statics, built once at first use.
 */
#include "CodePage.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace varnoleth {

namespace {

// Windows-1252: its bytes 0x80..0x9F; the rest equals Latin-1.
constexpr std::array<char32_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes 0x80..0x9F come from the table; every other byte stands for the code point of its own
// value, so 0xE9 gives U+00E9.
std::array<char32_t, 256> Cp1252CodePoints()
{
    std::array<char32_t, 256> codePoints{};
    for (unsigned b = 0; b < 256; ++b)
        codePoints[b] = b >= 0x80 && b <= 0x9F ? Cp1252High[b - 0x80] : b;
    return codePoints;
}

// Takes the code point as given and picks the length by range: U+00E9 is below 0x800, so it gives
// 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8Of(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

#ifdef _WIN32

// The characters of a single-byte code page as the system converts its bytes,
// where each byte is a character that the system converts back to that byte;
// none for a page of several bytes a character, or one the system lacks.
std::optional<std::array<char32_t, 256>> SystemCharacters(unsigned page)
{
    // A single failing byte rejects the whole page. Each byte must convert to exactly one UTF-16
    // unit and back to that same byte with no substitution, so a byte that needs a surrogate pair
    // or has no mapping also rejects it.
    CPINFO info{};
    if (!::GetCPInfo(page, &info) || info.MaxCharSize != 1)
        return std::nullopt;
    std::array<char32_t, 256> codePoints{};
    for (unsigned b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t wide[2] = {};
        char back[4] = {};
        BOOL substituted = FALSE;
        if (::MultiByteToWideChar(page, 0, &byte, 1, wide, 2) != 1
            || ::WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide, 1, back, 4, nullptr, &substituted) != 1
            || substituted || back[0] != byte)
            return std::nullopt;
        codePoints[b] = wide[0];
    }
    return codePoints;
}

SystemPages AskSystem()
{
    SystemPages pages;
    pages.system = ::GetACP();
    // system keeps the real ANSI page even when the table falls back to 1252, because
    // SystemBytesOf counts in the real page.
    pages.table = SystemCharacters(pages.system) ? pages.system : 1252;
    return pages;
}

#else

SystemPages AskSystem() { return SystemPages{}; }

#endif

} // namespace

const SystemPages &SystemCodePages()
{
    static const SystemPages pages = AskSystem();
    return pages;
}

// Every code point here fits one UTF-16 unit, so its UTF-8 is at most three bytes and fits after
// the length in the four-char entry.
ByteCodePage::ByteCodePage(unsigned number, const std::array<char32_t, 256> &codePoints)
    : number_(number), codePoints_(codePoints)
{
    for (unsigned b = 0; b < 256; ++b) {
        std::string utf8;
        AppendUtf8Of(utf8, codePoints_[b]);
        utf8_[b][0] = static_cast<char>(utf8.size());
        std::copy(utf8.begin(), utf8.end(), utf8_[b].begin() + 1);
        bytes_[b] = {codePoints_[b], static_cast<unsigned char>(b)};
    }
    // Sorting by code point lets FromUtf8 find a byte with lower_bound.
    std::sort(bytes_.begin(), bytes_.end());
}

const ByteCodePage &ByteCodePage::Windows1252()
{
    static const ByteCodePage page(1252, Cp1252CodePoints());
    return page;
}

const ByteCodePage &ByteCodePage::OfTable()
{
#ifdef _WIN32
    static const std::optional<ByteCodePage> system = []() -> std::optional<ByteCodePage> {
        const unsigned number = SystemCodePages().table;
        // For 1252 the built-in table is used, so that page converts the same on every system.
        if (number != 1252) {
            if (const auto codePoints = SystemCharacters(number))
                return ByteCodePage(number, *codePoints);
        }
        return std::nullopt;
    }();
    return system ? *system : Windows1252();
#else
    return Windows1252();
#endif
}

void ByteCodePage::AppendUtf8(std::string &out, std::string_view bytes) const
{
    for (char c : bytes) {
        const std::array<char, 4> &utf8 = utf8_[static_cast<unsigned char>(c)];
        out.append(utf8.data() + 1, static_cast<std::size_t>(utf8[0]));
    }
}

std::string ByteCodePage::ToUtf8(std::string_view bytes) const
{
    std::string out;
    out.reserve(bytes.size());
    AppendUtf8(out, bytes);
    return out;
}

std::string ByteCodePage::FromUtf8(std::string_view utf8) const
{
    std::string out;
    out.reserve(utf8.size());
    // A malformed byte advances by one and becomes '?'; with 1252, "é" as C3 A9 becomes the single
    // byte 0xE9.
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t n = Utf8Sequence(utf8, i, cp);
        i += std::max<std::size_t>(n, 1);
        const auto found = std::lower_bound(bytes_.begin(), bytes_.end(), std::pair<char32_t, unsigned char>{cp, 0});
        // n must be checked because cp stays 0 on failure, and U+0000 is held at byte 0, so a
        // malformed byte would otherwise become NUL.
        const bool held = n != 0 && found != bytes_.end() && found->first == cp;
        out += held ? static_cast<char>(found->second) : '?';
    }
    return out;
}

std::size_t SystemBytesOf(char32_t codePoint)
{
#ifdef _WIN32
    const SystemPages &pages = SystemCodePages();
    // The system page and the table being equal means the system page is single-byte.
    if (pages.table == pages.system || codePoint < 0x80)
        return 1; // a single-byte page
    wchar_t wide[2];
    int units = 1;
    if (codePoint < 0x10000) {
        wide[0] = static_cast<wchar_t>(codePoint);
    } else {
        // U+1F600 gives the pair D83D DE00: 0xF600>>10 = 0x3D and 0xF600&0x3FF = 0x200.
        wide[0] = static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        wide[1] = static_cast<wchar_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        units = 2;
    }
    char bytes[8];
    if (pages.system == CP_UTF8) // takes no substitute: every character is held
        return static_cast<std::size_t>(std::max(1, ::WideCharToMultiByte(CP_UTF8, 0, wide, units, bytes, 8, nullptr, nullptr)));
    BOOL substituted = FALSE;
    const int n = ::WideCharToMultiByte(pages.system, WC_NO_BEST_FIT_CHARS, wide, units, bytes, 8, nullptr, &substituted);
    // A failed or substituted conversion counts as the substitute's one byte.
    return n <= 0 || substituted ? 1 : static_cast<std::size_t>(n);
#else
    static_cast<void>(codePoint);
    return 1;
#endif
}

std::size_t Utf8Sequence(std::string_view text, std::size_t i, char32_t &codePoint)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    // The lead byte sets the length (0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4). A
    // continuation byte or 0xF8 and up gives 0. The caller must keep i below text.size().
    const std::size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text.size())
        return 0;
    // 0x7F >> n keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t cp = n == 1 ? b0 : b0 & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    constexpr char32_t Shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Shortest rejects overlong forms: C0 80 decodes to 0, below 0x80, so it gives 0.
    if (cp < Shortest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    codePoint = cp;
    return n;
}

std::string WideToUtf8(std::wstring_view wide)
{
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        auto cp = static_cast<char32_t>(wide[i]);
        // A high half followed by a low half is joined: D83D DE00 gives 0x10000 + (0x3D<<10) +
        // 0x200 = 0x1F600. A code point above 0x10FFFF can only come from a 32-bit wchar_t.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size()
            && static_cast<char32_t>(wide[i + 1]) >= 0xDC00 && static_cast<char32_t>(wide[i + 1]) <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(wide[++i]) - 0xDC00);
        else if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            cp = 0xFFFD;
        AppendUtf8Of(out, cp);
    }
    return out;
}

// Empty text counts as well-formed.
bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t n = Utf8Sequence(text, i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

} // namespace varnoleth
