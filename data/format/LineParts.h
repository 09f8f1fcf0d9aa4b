#pragma once
// One line of empathy.ini taken apart: the comment cut off, the blanks around
// it stripped, and for an entry "key = value" the key, the value, and the
// value split at its first comma into name and number.

#include "LineScan.h"

#include <string_view>

namespace varnoleth {

inline bool IsBlank(char c) noexcept { return static_cast<unsigned char>(c) <= 32; }

inline std::string_view Strip(const char *b, const char *e) noexcept
{
    while (b < e && IsBlank(*b))
        ++b;
    while (e > b && IsBlank(e[-1]))
        --e;
    return std::string_view(b, static_cast<std::size_t>(e - b));
}

struct LineParts {
    std::string_view line; // the cleaned line; empty lines are ignored
    bool entry = false;    // has an '=' that is not its first character
    bool comma = false;    // the value holds a comma
    std::string_view key, value, name, number;
};

// semicolon: the line's first ';', as the line reader found it, or nullptr.
inline void Parse(std::string_view raw, const char *semicolon, LineParts &parts) noexcept
{
    const char *b = raw.data();
    const LineMarks marks = FindLineMarks(b, b + raw.size(), semicolon);
    const char *e = marks.semicolon != nullptr ? marks.semicolon : b + raw.size();
    parts.line = Strip(b, e);
    parts.entry = marks.equals != nullptr && marks.equals != parts.line.data();
    if (!parts.entry)
        return;
    const char *eq = marks.equals;
    parts.key = Strip(b, eq);
    parts.value = Strip(eq + 1, e);
    parts.comma = marks.comma != nullptr;
    if (marks.comma == nullptr) {
        parts.name = {};
        parts.number = parts.value;
    } else {
        parts.name = Strip(eq + 1, marks.comma);
        parts.number = Strip(marks.comma + 1, e);
    }
}

} // namespace varnoleth
