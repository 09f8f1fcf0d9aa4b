#include "ShownText.h"

#include "CodePage.h"

#include <algorithm>

namespace varnoleth {

namespace {

void AppendEscape(std::string &out, unsigned char byte)
{
    constexpr char Hex[] = "0123456789abcdef";
    const char escape[4] = {'\\', 'x', Hex[byte >> 4], Hex[byte & 0xF]};
    out.append(escape, 4);
}

// Code points that act on a terminal or reorder the text around them.
bool IsControlCodePoint(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)
           || cp == 0x200E || cp == 0x200F || cp == 0x061C;
}

// Bytes of the table's code page that a person must not get raw: those that
// stand for a control or a mark that reorders text (in Windows-1252 the C0
// controls, DEL, and the five bytes it leaves undefined, read as the C1
// controls of the same value; in 1255 and 1256 also the direction marks).
void AppendShownFileBytes(std::string &out, std::string_view text)
{
    const ByteCodePage &page = ByteCodePage::OfTable();
    std::size_t plain = 0; // start of a run of bytes that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsControlCodePoint(page.CodePointOf(byte)))
            continue;
        page.AppendUtf8(out, text.substr(plain, i - plain));
        AppendEscape(out, byte);
        plain = i + 1;
    }
    page.AppendUtf8(out, text.substr(plain));
}

} // namespace

std::string ComposeMessage(std::initializer_list<MessagePiece> pieces, QuoteMarks &quotes)
{
    std::size_t size = 0;
    for (const MessagePiece &piece : pieces)
        size += piece.text.size() + (piece.quoted ? 2 : 0);
    std::string message;
    message.reserve(size);
    for (const MessagePiece &piece : pieces) {
        if (!piece.quoted) {
            message.append(piece.text);
            continue;
        }
        quotes.Add(message.size(), piece.text.size() + 2);
        message.append(1, '"').append(piece.text).append(1, '"');
    }
    return message;
}

void AppendShownQuote(std::string &out, std::string_view fileText)
{
    const bool cut = fileText.size() > LongestShownText;
    out += '"';
    AppendShownFileBytes(out, fileText.substr(0, std::min(fileText.size(), LongestShownText)));
    if (!cut) {
        out += '"';
        return;
    }
    out.append("\u2026\" (").append(std::to_string(fileText.size())).append(" characters)");
}

std::string ShownQuote(std::string_view fileText)
{
    std::string out;
    AppendShownQuote(out, fileText);
    return out;
}

void AppendShownSystemText(std::string &out, std::string_view text)
{
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) >= 0x20 && static_cast<unsigned char>(text[i]) < 0x7F) {
            ++i; // the common case: printable ASCII
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = Utf8Sequence(text, i, cp);
        if (n != 0 && !IsControlCodePoint(cp)) {
            i += n;
            continue;
        }
        out.append(text.substr(plain, i - plain));
        for (std::size_t k = 0; k < std::max<std::size_t>(n, 1); ++k)
            AppendEscape(out, static_cast<unsigned char>(text[i + k]));
        i += std::max<std::size_t>(n, 1);
        plain = i;
    }
    out.append(text.substr(plain));
}

std::string ShownSystemText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendShownSystemText(out, text);
    return out;
}

std::string ShownMessage(std::string_view message, const QuoteMarks &quotes)
{
    std::string out;
    std::size_t at = 0;
    for (const QuoteMarks::Span &span : quotes) {
        if (span.begin < at || span.size < 2 || span.begin + span.size > message.size())
            continue; // not where the message can hold it: shown as the rest
        AppendShownSystemText(out, message.substr(at, span.begin - at));
        AppendShownQuote(out, message.substr(span.begin + 1, span.size - 2));
        at = span.begin + span.size;
    }
    AppendShownSystemText(out, message.substr(at));
    return out;
}

std::string WholeMessage(std::string_view message, const QuoteMarks &quotes)
{
    std::string out;
    out.reserve(message.size());
    std::size_t at = 0;
    for (const QuoteMarks::Span &span : quotes) {
        if (span.begin < at || span.begin + span.size > message.size())
            continue;
        out.append(message.substr(at, span.begin - at));
        AppendTableTextToUtf8(out, message.substr(span.begin, span.size));
        at = span.begin + span.size;
    }
    out.append(message.substr(at));
    return out;
}

} // namespace varnoleth
