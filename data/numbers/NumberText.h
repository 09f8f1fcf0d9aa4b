#pragma once
// The rules that turn reputation values into text and back. Every conversion
// between a value and its text in the program goes through these.
//
// Values are stored as IEEE singles; arithmetic runs in the x87 extended format
// (64-bit significand, rounding to nearest, ties to even). Where the compiler's
// `long double` is that format the FPU computes it; elsewhere SoftExtended does,
// with the very same bits. The full stop is the only decimal separator,
// whatever the locale says.

#include "SoftExtended.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

// VARNOLETH_SOFT_EXTENDED (a build option) takes the software path on x86 too.
#if !defined(VARNOLETH_SOFT_EXTENDED) && defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64 &&               \
    defined(__LDBL_MAX_EXP__) && __LDBL_MAX_EXP__ == 16384
#define VARNOLETH_X87_EXTENDED 1
#else
#define VARNOLETH_X87_EXTENDED 0
#endif

namespace varnoleth {

#if VARNOLETH_X87_EXTENDED
using Extended = long double;

// The ten bytes of an x87 value.
inline ExtendedBits BitsOf(long double value) noexcept
{
    unsigned char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    ExtendedBits bits;
    std::memcpy(&bits.significand, raw, 8);
    std::memcpy(&bits.signExponent, raw + 8, 2);
    return bits;
}

inline long double ExtendedFromBits(ExtendedBits bits) noexcept
{
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &bits.significand, 8);
    std::memcpy(raw + 8, &bits.signExponent, 2);
    long double value;
    std::memcpy(&value, raw, sizeof value);
    return value;
}
#else
using Extended = SoftExtended;

inline SoftExtended ExtendedFromBits(ExtendedBits bits) noexcept { return SoftExtended::FromBits(bits); }
#endif

inline ExtendedBits BitsOf(SoftExtended value) noexcept { return value.Bits(); }

static_assert(std::numeric_limits<float>::is_iec559, "float must be an IEEE single");

// The digit-grouping character of the user's locale. A text holding it is no
// number (so "1,5" is refused while the grouping character is ","). The check is
// off while it is the full stop. Default ",".
void SetDigitGroupingChar(char c) noexcept;
char DigitGroupingChar() noexcept;

// A text longer than this (counted as the syntax check sees it) is no number.
constexpr std::size_t MaxNumberTextLength = 255;

// The extended value of a number text. Removes bytes 0..32 from both ends first.
// Throws ConvertError ("\"<text>\" is an invalid float", the text as passed) for
// a text that is no number, OverflowError for one beyond the extended range.
Extended TextToValue(std::string_view text);

// The same text check and value, narrowed to a single; never throws. Blanks are
// allowed only in front (spaces and tabs), and the whole text counts for the
// length limit. False for no number and for a value beyond the single range.
bool TryTextToValue(std::string_view text, float &value) noexcept;

// Rounds an extended value to the nearest single, ties to even. Throws
// OverflowError ("Floating point overflow") when it lies beyond the single range;
// magnitudes below the smallest subnormal become zero.
float NarrowToSingle(Extended value);

// True when NarrowToSingle would throw.
bool NarrowingOverflows(Extended value) noexcept;

// NarrowToSingle(TextToValue(text)), with the same result and the same errors,
// computed without extended arithmetic for the numbers files hold: exactly in
// integers up to 19 significant digits and a net exponent within 27 of zero,
// and by one correctly rounded double division for plain texts such as -0.05.
float TextToSingle(std::string_view text);

// The same; sixDecimalsBelowFour is set where the conversion could tell it in
// passing (true: the text is a plain decimal of at most six decimals whose
// whole part is below 4), left alone elsewhere.
float TextToSingle(std::string_view text, bool &sixDecimalsBelowFour);

// True where text is the very text a save writes for the value
// TextToSingle(text) gives, in the form files mostly hold: "0", or a minus
// or none, a whole part of one digit 0 to 3 and up to six decimals, the last
// not 0 ("0.05", "-1", "3.999999"). Below 4 a single lies within 2.4e-7 of
// any six-decimal number, so the rounding to six decimals gives that number
// back. Not "-0", which is written "0", nor 0.000001 to 0.000009, written
// "1E-6" to "9E-6". Other texts may be written as they are too; this tells
// only these, and cheaply.
bool IsWrittenForm(std::string_view text) noexcept;

// The length of the text in the written form that [p, end) begins with,
// taking every digit that follows; 0 where it begins with none. So
// IsWrittenForm(text) is WrittenFormLength over the whole text giving its size.
std::size_t WrittenFormLength(const char *p, const char *end) noexcept;

// The text of a stored value: rounded to six decimals, in the general number
// form (0.05, -1, 1E-6, 123456.789062). Values too large for six decimals
// (magnitude above 9223372013568) are written rounded to 15 significant digits,
// in exponent form from 1E15 up, so that they still read back to the same single.
// Throws InvalidOperationError only for infinities and NaNs, which no load,
// edit or mass operation can put into the table.
std::string ValueToText(float value);

// Appends ValueToText(value) to out without a temporary string.
void AppendValueText(std::string &out, float value);

// The longest text ValueToText gives ("-3.40282346638529E38", "-9223372013568.999999").
constexpr std::size_t MaxValueTextLength = 24;

// Writes ValueToText(value) at out, which has room for MaxValueTextLength
// characters, and returns the end of the text.
char *FormatValue(char *out, float value);

// The same rules computed by SoftExtended whatever `long double` is. The
// functions above are these where long double is not the x87 format; where it
// is, tests compare the two paths bit for bit and the benchmark times both.
namespace soft {
SoftExtended TextToValue(std::string_view text);
bool TryTextToValue(std::string_view text, float &value) noexcept;
float NarrowToSingle(SoftExtended value);
bool NarrowingOverflows(SoftExtended value) noexcept;
} // namespace soft

} // namespace varnoleth
