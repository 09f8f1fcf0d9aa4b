#pragma once
// Group names are 8-bit text in the Windows-1252 code page, the one the game's
// files are written in. These convert between it and UTF-8 for display and
// for tools that want Unicode. Every byte has a code point and back (the five
// bytes Windows-1252 leaves undefined map to the C1 controls of the same value),
// so a name survives the trip unchanged.

#include <string>
#include <string_view>

namespace varnoleth {

std::string Cp1252ToUtf8(std::string_view bytes);
void AppendCp1252ToUtf8(std::string &out, std::string_view bytes);

// Characters that Windows-1252 cannot hold become '?'; malformed UTF-8 bytes
// count as one such character each.
std::string Utf8ToCp1252(std::string_view utf8);

// True when text is well-formed UTF-8 (no overlong forms, nothing cut off).
bool IsUtf8(std::string_view text);

} // namespace varnoleth
