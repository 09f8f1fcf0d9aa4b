#pragma once
// Text from a file, shown to a person: in a terminal (errors, lint, diff,
// check) and in the editor window. A file may hold any byte, so nothing from
// it reaches a terminal raw: control characters are shown as escapes (\x1b,
// \x00), bytes of the table's code page are shown as their characters in UTF-8,
// and a long text (a number a hundred megabytes long) is shortened.
//
// Tools get the text whole instead (JSON). So a message keeps the texts it
// quotes whole and marks where they stand (QuoteMarks); it is escaped and
// shortened only when it is shown. The marks are made where the message is
// made, since only there is it known which of its parts came from a file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace varnoleth {

// A quoted text of more characters than this is shown shortened.
constexpr std::size_t LongestShownText = 80;

// Where a message quotes texts from a file: spans of the message from an
// opening quotation mark to its closing one, in order. A message quotes one or
// two texts; a quote beyond Most is shown as the message's other text is.
class QuoteMarks {
public:
    struct Span {
        std::size_t begin = 0; // the opening quotation mark
        std::size_t size = 0;  // both quotation marks included
    };
    static constexpr std::size_t Most = 4;

    void Add(std::size_t begin, std::size_t size) noexcept
    {
        if (count_ < Most)
            spans_[count_++] = Span{begin, size};
    }
    const Span *begin() const noexcept { return spans_.data(); }
    const Span *end() const noexcept { return spans_.data() + count_; }
    bool empty() const noexcept { return count_ == 0; }

private:
    std::array<Span, Most> spans_{};
    std::uint8_t count_ = 0;
};

// One piece of a message: the program's own words (or a path, or the system's
// reason), or with Quote() a text from a file, which the message shows in
// quotation marks.
struct MessagePiece {
    MessagePiece(std::string_view words) noexcept : text(words) {}
    MessagePiece(const char *words) noexcept : text(words) {}
    MessagePiece(const std::string &words) noexcept : text(words) {}
    std::string_view text;
    bool quoted = false;
};

inline MessagePiece Quote(std::string_view fileText) noexcept
{
    MessagePiece piece(fileText);
    piece.quoted = true;
    return piece;
}

// Joins the pieces with one allocation, the quoted ones in quotation marks, and
// marks where those stand.
std::string ComposeMessage(std::initializer_list<MessagePiece> pieces, QuoteMarks &quotes);

// Appends a text from a file (8-bit text in the table's code page, CodePage.h)
// in quotation marks, as a person sees it: in UTF-8, with the bytes that stand
// for controls (below 32, DEL, C1 controls such as the five bytes Windows-1252
// leaves undefined) or for marks that reorder text as \xNN. A text of more than
// LongestShownText characters is cut there and ends in "…", and its length
// follows the closing quotation mark: "12345…" (104857600 characters).
void AppendShownQuote(std::string &out, std::string_view fileText);
std::string ShownQuote(std::string_view fileText);

// Appends a text of the system or of the user (a path, a reason, an argument;
// UTF-8 where the system uses it) with its control characters as \xNN: bytes
// below 32 and DEL, C1 controls and the marks that reorder text on screen
// (each byte of their UTF-8 form), and bytes that are no UTF-8. Nothing is cut.
void AppendShownSystemText(std::string &out, std::string_view text);
std::string ShownSystemText(std::string_view text);

// A message as a person sees it: its quoted texts as AppendShownQuote shows
// them, the rest as AppendShownSystemText does.
std::string ShownMessage(std::string_view message, const QuoteMarks &quotes);

// A message for tools (JSON): whole, its quoted texts converted from the
// table's code page to UTF-8, the rest as it is.
std::string WholeMessage(std::string_view message, const QuoteMarks &quotes);

} // namespace varnoleth
