#pragma once
// Reading a whole file, or all of standard input, into memory: for texts that
// are read once and at once, such as a CSV to apply.

#include <string>

namespace varnoleth {

// The bytes of the file at path. Throws OpenError (with the system's reason)
// when it cannot be opened, ReadError when reading fails.
std::string ReadWholeFile(const std::string &path);

// All bytes of standard input. Throws ReadError when reading fails.
std::string ReadWholeStandardInput();

} // namespace varnoleth
