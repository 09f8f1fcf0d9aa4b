#pragma once
// Why an input without any [RepChangeEffects] section has none, told honestly
// from what it holds: only blank lines and comments, UTF-16 text, a binary
// file, or lines of text none of which opens a section.

#include <string>
#include <string_view>

namespace varnoleth::cli {

// For bytes in memory (standard input).
std::string WhyNoSection(std::string_view bytes);

// For the file at path, read once more block by block.
std::string WhyNoSectionIn(const std::string &path);

} // namespace varnoleth::cli
