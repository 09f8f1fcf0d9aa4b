#include "TypedNumber.h"

#include "base/DataErrors.h"
#include "base/ShownText.h"
#include "NumberText.h"

namespace varnoleth {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text in double quotes, cut after 60 bytes so that a long paste does
// not fill the screen, its control characters escaped (base/ShownText.h).
std::string Quoted(std::string_view text)
{
    constexpr std::size_t Longest = 60;
    std::string quoted = "\"";
    AppendShownSystemText(quoted, text.substr(0, Longest));
    if (text.size() > Longest)
        quoted.append("...");
    quoted.append("\"");
    return quoted;
}

// A number written with a decimal comma, as many keyboards and regional
// settings write it ("1,5", "-0,05", "2,5E-2"): the text with a full stop in
// its place, or "" when text is no such number.
std::string WithFullStop(std::string_view text)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
        return {};
    std::size_t i = (text.front() == '+' || text.front() == '-') ? 1 : 0;
    bool digits = false;
    for (; i < text.size() && (IsDigit(text[i]) || i == comma); ++i)
        digits = digits || IsDigit(text[i]);
    if (!digits || i <= comma)
        return {};
    std::string mended(text);
    mended[comma] = '.';
    float value = 0.0f;
    return TryTextToValue(mended, value) ? mended : std::string();
}

} // namespace

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string WhyNoNumber(std::string_view typed, bool mustFit)
{
    const std::string_view text = TrimBlanks(typed);
    float single = 0.0f;
    if (mustFit && TryTextToValue(text, single))
        return {};
    if (text.size() > MaxNumberTextLength)
        return "a number of " + std::to_string(text.size()) + " characters is too long (at most "
               + std::to_string(MaxNumberTextLength) + ")";
    try {
        const Extended value = TextToValue(text);
        if (!mustFit)
            return {};
        if (NarrowingOverflows(value))
            return Quoted(text) + " is beyond the range of a single-precision number";
    } catch (const OverflowError &) {
        return Quoted(text) + " is beyond any number range";
    } catch (const ConvertError &) {
        if (const std::string mended = WithFullStop(text); !mended.empty())
            return Quoted(text) + " is no number: write " + mended;
    }
    return Quoted(text) + " is no number (the decimal separator is the full stop: -0.5, 2.5E-2)";
}

} // namespace varnoleth
