/*
 * Writes JSON text into the PieceWriter out_, with numbers given in their shortest decimal digits.
 * A float goes through FormatValue, then Parse takes its text apart into a Decimal, and Lay lays
 * it out as plain or exponent notation. levels_ is a stack with one entry per open container. Each
 * entry records whether anything has been written inside it yet and whether it stays on one line.
 * Together with afterKey_, this decides the comma, newline and indent before each value. Begin and
 * End must pair, each member of an object needs Key before its value, and Finish ends the text.
 */
#include "JsonWriter.h"

#include "base/CodePage.h"
#include "numbers/NumberText.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace varnoleth {

namespace {

// Digits of a decimal number without leading or trailing zeros, and n, the
// place of the decimal point: the number is 0.digits times ten to the n.
struct Decimal {
    // At most 24 significant digits are kept; later digits before the point still count in n, so
    // the magnitude stays right.
    char digits[24];
    int count = 0;
    int n = 0;
    bool negative = false;
};

// Takes a text of the form -?D*(.D*)?([Ee][+-]?D+)? apart.
Decimal Parse(std::string_view text)
{
    Decimal d;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        d.negative = text[i++] == '-';
    int beforePoint = 0;
    bool point = false, leading = true;
    for (; i < text.size() && text[i] != 'E' && text[i] != 'e'; ++i) {
        const char c = text[i];
        if (c == '.') {
            point = true;
            continue;
        }
        // Zeros before the first other digit are not digits; after the point each one lowers n,
        // e.g. "0.005" gives digits "5", n = -2.
        if (leading && c == '0') {
            if (point)
                --d.n; // a zero after the point before any other digit
            continue;
        }
        leading = false;
        if (d.count < static_cast<int>(sizeof d.digits))
            d.digits[d.count++] = c;
        if (!point)
            ++beforePoint;
    }
    d.n += beforePoint;
    if (i < text.size()) {
        int exponent = 0;
        // Skips the 'E' and an optional '+'; from_chars reads a '-' itself. At least one character
        // must follow the 'E'.
        std::from_chars(text.data() + i + 1 + (text[i + 1] == '+'), text.data() + text.size(), exponent);
        d.n += exponent;
    }
    // Trailing zeros leave n unchanged: "100" gives digits "1", n = 3.
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    return d;
}

// The pretty printer's form of a double with these shortest digits.
char *Lay(char *out, const Decimal &d)
{
    if (d.negative)
        *out++ = '-';
    if (d.count == 0) {
        std::memcpy(out, "0.0", 3);
        return out + 3;
    }
    // Plain notation is used for n from -3 to 15. For example, 0.0001 (n = -3) stays plain, while
    // 0.00001 (n = -4) becomes "1e-05".
    constexpr int MinExp = -4, MaxExp = 15;
    const int k = d.count, n = d.n;
    // For example, 1500 gives k = 2 and n = 4, which lays out as "15" + "00" + ".0".
    if (k <= n && n <= MaxExp) { // digits[000].0
        std::memcpy(out, d.digits, static_cast<std::size_t>(k));
        std::memset(out + k, '0', static_cast<std::size_t>(n - k));
        out += n;
        std::memcpy(out, ".0", 2);
        return out + 2;
    }
    // For example, 12.5 gives k = 3 and n = 2, which lays out as "12.5".
    if (0 < n && n <= MaxExp) { // dig.its
        std::memcpy(out, d.digits, static_cast<std::size_t>(n));
        out[n] = '.';
        std::memcpy(out + n + 1, d.digits + n, static_cast<std::size_t>(k - n));
        return out + k + 1;
    }
    // For example, 0.005 gives n = -2, which lays out as "0." + "00" + "5".
    if (MinExp < n && n <= 0) { // 0.[000]digits
        std::memcpy(out, "0.", 2);
        std::memset(out + 2, '0', static_cast<std::size_t>(-n));
        std::memcpy(out + 2 - n, d.digits, static_cast<std::size_t>(k));
        return out + 2 - n + k;
    }
    *out++ = d.digits[0]; // d.igitse+12
    if (k > 1) {
        *out++ = '.';
        std::memcpy(out, d.digits + 1, static_cast<std::size_t>(k - 1));
        out += k - 1;
    }
    *out++ = 'e';
    int e = n - 1;
    *out++ = e < 0 ? '-' : '+';
    e = e < 0 ? -e : e;
    // The exponent always has at least two digits: 1.5e20 is written "1.5e+20".
    if (e < 10)
        *out++ = '0';
    return std::to_chars(out, out + 4, e).ptr;
}

// The shortest digits of the double that a decimal text reads as. Up to 15
// significant digits they are the text's own: every decimal of at most 15
// digits reads as a double of its own, and back. Longer texts (a large value
// with six decimals) are read and written again.
Decimal ShortestDigits(std::string_view text)
{
    Decimal d = Parse(text);
    if (d.count <= 15)
        return d;
    const double value = std::strtod(std::string(text).c_str(), nullptr);
    char buffer[40];
    // Scientific format without a precision gives the shortest digits that read back as the same
    // double.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    return Parse(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

} // namespace

char *FormatJsonValue(char *out, float value)
{
    char text[MaxValueTextLength];
    const char *end = FormatValue(text, value);
    return Lay(out, ShortestDigits(std::string_view(text, static_cast<std::size_t>(end - text))));
}

std::string JsonNumberOfText(std::string_view valueText)
{
    char text[MaxJsonValueLength];
    return std::string(text, Lay(text, ShortestDigits(valueText)));
}

void AppendJsonString(std::string &out, std::string_view utf8)
{
    out += '"';
    std::size_t plain = 0;
    // plain marks the start of a run that needs no escape; such runs are copied whole when an
    // escape is met, or at the end.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t n = c >= 0x80 ? Utf8Sequence(utf8, i, codePoint) : 1;
        // A length of zero means no valid UTF-8 sequence starts at i, so that single byte falls
        // through to be replaced.
        if (c >= 0x80 && n != 0) {
            i += n;
            continue;
        }
        out.append(utf8.substr(plain, i - plain));
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                constexpr char Hex[] = "0123456789abcdef";
                const char escape[6] = {'\\', 'u', '0', '0', Hex[c >> 4], Hex[c & 0xF]};
                out.append(escape, 6);
            } else {
                out += "\xEF\xBF\xBD"; // no UTF-8: the replacement character
            }
        }
        plain = ++i;
    }
    out.append(utf8.substr(plain));
    out += '"';
}

void JsonWriter::NewLine(std::size_t depth)
{
    // Reserve makes room before writing through Cursor and handing the new end to Advance.
    out_.Reserve(1 + 2 * depth);
    char *p = out_.Cursor();
    *p++ = '\n';
    std::memset(p, ' ', 2 * depth);
    out_.Advance(p + 2 * depth);
}

void JsonWriter::BeforeValue()
{
    // A value after a key stays on the key's line with no comma.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty())
        return;
    Level &level = levels_.back();
    if (!level.empty)
        out_.Put(level.oneLine ? ", " : ",");
    // The indent is two spaces per open container.
    if (!level.oneLine)
        NewLine(levels_.size());
    level.empty = false;
}

void JsonWriter::Begin(char open, bool oneLine)
{
    BeforeValue();
    out_.Put(std::string_view(&open, 1));
    // Inside a container on one line, everything is on that line.
    const bool inOneLine = !levels_.empty() && levels_.back().oneLine;
    // A new level starts empty, so its first value gets no comma.
    levels_.push_back(Level{oneLine || inOneLine, true});
}

void JsonWriter::End(char close)
{
    // The level is copied before pop_back. An empty container closes right after its opening, as
    // "[]". A non-empty multi-line one closes on a new line at its parent's indent.
    const Level level = levels_.back();
    levels_.pop_back();
    if (!level.empty && !level.oneLine)
        NewLine(levels_.size());
    out_.Put(std::string_view(&close, 1));
}

void JsonWriter::Key(std::string_view key)
{
    BeforeValue();
    std::string text;
    AppendJsonString(text, key);
    text += ": ";
    out_.Put(text);
    afterKey_ = true;
}

void JsonWriter::String(std::string_view utf8)
{
    BeforeValue();
    std::string text;
    AppendJsonString(text, utf8);
    out_.Put(text);
}

void JsonWriter::CodePageString(std::string_view bytes)
{
    String(TableTextToUtf8(bytes));
}

void JsonWriter::Value(float value)
{
    BeforeValue();
    out_.Reserve(MaxJsonValueLength);
    out_.Advance(FormatJsonValue(out_.Cursor(), value));
}

void JsonWriter::Integer(std::uint64_t value)
{
    BeforeValue();
    // 20 characters hold the largest uint64_t.
    out_.Reserve(20);
    out_.Advance(std::to_chars(out_.Cursor(), out_.Cursor() + 20, value).ptr);
}

void JsonWriter::Bool(bool value)
{
    BeforeValue();
    out_.Put(value ? "true" : "false");
}

void JsonWriter::Null()
{
    BeforeValue();
    out_.Put("null");
}

PieceWriter &JsonWriter::RawValue()
{
    // The caller writes exactly one value's text after the separator has been placed.
    BeforeValue();
    return out_;
}

void JsonWriter::Finish()
{
    out_.Put("\n");
    out_.Flush();
}

} // namespace varnoleth
