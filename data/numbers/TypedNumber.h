#pragma once
// Numbers as a user types them, into a grid cell or as an argument of the
// command line: the blanks around them do not count, and a text that is
// refused is told why, in a sentence the user can act on.

#include <string>
#include <string_view>

namespace varnoleth {

// text without the spaces and tabs at either end.
std::string_view TrimBlanks(std::string_view text);

// Why a typed text is no value to store, or "" when it is one. The text counts
// without its blanks. With mustFit it must be a number TryTextToValue takes (a
// value that fits a single); without, any number TextToValue reads.
//   "1,5" is no number: write 1.5
//   "abc" is no number (the decimal separator is the full stop: -0.5, 2.5E-2)
//   "1e39" is beyond the range of a single-precision number
std::string WhyNoNumber(std::string_view text, bool mustFit = true);

} // namespace varnoleth
