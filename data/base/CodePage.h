#pragma once
// Group names are 8-bit text: the table holds and compares them byte for byte,
// as the files hold them, in the table's code page. That is the system's ANSI
// code page on Windows where it is a single-byte one (1252 in Western Europe
// and the Americas, 1250 Central Europe, 1251 Cyrillic, 1253 Greek, 1254
// Turkish...), and Windows-1252 where the system has none: on POSIX systems,
// and on a Windows whose ANSI page takes two bytes for a character (936
// Chinese, 932 Japanese, 949 Korean, 950, 65001 UTF-8). In such a page many
// bytes are no character by themselves, so a name a file holds would not show,
// nor be found again from what was shown; in a single-byte page every byte is
// a character, so every name survives the trip to UTF-8 and back unchanged.
//
// A name a person types is cleaned to ASCII (GroupNames.h); how many "_" stand
// for a character is how many bytes it takes in the system's own ANSI page
// (SystemBytesOf), so that page counts even where it takes two bytes.
//
// SystemCodePages() is the one place that asks the system; everything else
// (the reader's messages, JSON, CSV, the window, the command line) converts
// through the functions below.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace varnoleth {

struct SystemPages {
    unsigned system = 1252; // the system's ANSI code page; 1252 where it has none
    unsigned table = 1252;  // the table's: system where that is single-byte, else 1252
};
// Asked once, at the first use.
const SystemPages &SystemCodePages();

// A single-byte code page: a character for each of its 256 bytes, none twice.
class ByteCodePage {
public:
    // Windows-1252, the same on every system. The five bytes it leaves
    // undefined stand for the C1 controls of the same value, as on Windows.
    static const ByteCodePage &Windows1252();
    // The table's code page (SystemCodePages().table).
    static const ByteCodePage &OfTable();

    unsigned Number() const noexcept { return number_; }
    char32_t CodePointOf(unsigned char byte) const noexcept { return codePoints_[byte]; }

    void AppendUtf8(std::string &out, std::string_view bytes) const;
    std::string ToUtf8(std::string_view bytes) const;
    // Characters the page lacks become '?', as the system's conversion gives
    // them without a look-alike; malformed UTF-8 bytes count as one such
    // character each.
    std::string FromUtf8(std::string_view utf8) const;

    ByteCodePage(unsigned number, const std::array<char32_t, 256> &codePoints);

private:
    unsigned number_;
    std::array<char32_t, 256> codePoints_;
    std::array<std::array<char, 4>, 256> utf8_{}; // each byte's UTF-8, the length first
    std::array<std::pair<char32_t, unsigned char>, 256> bytes_{}; // by code point, to find a byte
};

// The table's text (names, and any byte a file holds) in UTF-8, and back.
inline std::string TableTextToUtf8(std::string_view bytes) { return ByteCodePage::OfTable().ToUtf8(bytes); }
inline void AppendTableTextToUtf8(std::string &out, std::string_view bytes)
{
    ByteCodePage::OfTable().AppendUtf8(out, bytes);
}
inline std::string Utf8ToTableText(std::string_view utf8) { return ByteCodePage::OfTable().FromUtf8(utf8); }

// How many bytes a character takes in the system's ANSI code page, as the
// system converts it: one for a character the page lacks (its substitute,
// never a look-alike); one on systems without such a page.
std::size_t SystemBytesOf(char32_t codePoint);

// The UTF-8 sequence at text[i]: its length and code point; 0 for a byte that
// begins none (malformed, overlong, cut off, a surrogate, beyond Unicode).
std::size_t Utf8Sequence(std::string_view text, std::size_t i, char32_t &codePoint);

// Wide text (UTF-16 where wchar_t has 16 bits, as on Windows) in UTF-8; a
// half of a surrogate pair alone becomes U+FFFD.
std::string WideToUtf8(std::wstring_view wide);

// True when text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

} // namespace varnoleth
