#pragma once
// The one family of errors the data core raises. Each carries the program's own
// message text exactly; a reader error also knows the file and the line it arose
// at, and an error of the system's file functions the system's reason.
//
// A message may quote most of a file (a number text hundreds of megabytes
// long), so it is held once: the message and what() share one string, which
// the location and the reason are added to in place.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varnoleth {

class DataError : public std::runtime_error {
public:
    explicit DataError(std::string message);

    // The program's own text, without any location.
    std::string_view Message() const noexcept { return std::string_view(full_.data(), messageSize_); }
    const std::string &File() const noexcept { return file_; }
    // 1-based line of the file; 0 when the error belongs to no single line.
    std::uint64_t Line() const noexcept { return line_; }
    // 1-based column (a cell of a CSV line); 0 when the error names none.
    std::uint64_t Column() const noexcept { return column_; }

    // The system's reason ("Permission denied"), or "" when there is none.
    const std::string &Reason() const noexcept { return reason_; }

    // Adds where the error arose; what() then tells it after the message.
    void SetLocation(const std::string &file, std::uint64_t line, std::uint64_t column = 0);

    // Adds the system's reason; what() tells it right after the message.
    void SetReason(const std::string &reason);

    const char *what() const noexcept override { return full_.c_str(); }

private:
    std::size_t messageSize_ = 0; // the message: the start of full_
    std::string file_;
    std::uint64_t line_ = 0;
    std::uint64_t column_ = 0;
    std::string reason_;
    std::string full_; // the message, then the reason and the location

    void Compose();
};

// "\"%s\" is an invalid float"
class ConvertError : public DataError {
public:
    // Made of the text itself: a long text is quoted where it stands.
    explicit ConvertError(std::string text);
};

// "Floating point overflow"
class OverflowError : public DataError {
public:
    OverflowError();
};

// "Invalid floating point operation"
class InvalidOperationError : public DataError {
public:
    InvalidOperationError();
};

// "Unable to open file \"%s\""
class OpenError : public DataError {
public:
    explicit OpenError(const std::string &path, const std::string &reason = "");
};

// "Unable to create file \"%s\""
class CreateError : public DataError {
public:
    explicit CreateError(const std::string &path, const std::string &reason = "");
};

// "Stream write error"
class WriteError : public DataError {
public:
    explicit WriteError(const std::string &reason = "");
};

// "Stream read error"
class ReadError : public DataError {
public:
    explicit ReadError(const std::string &reason = "");
};

// "File \"%s\" changed while it was read": another program shortened,
// lengthened or rewrote it meanwhile, so what was read is no whole file.
class ChangedWhileReadError : public DataError {
public:
    ChangedWhileReadError(const std::string &path, std::uint64_t sizeBefore, std::uint64_t sizeAfter);
};

// A CSV table that cannot be applied: an unknown or repeated name, a header
// that is not the table's, a row longer than the header.
class CsvError : public DataError {
public:
    explicit CsvError(const std::string &message);
};

// A file with more groups than the rate table may hold in memory.
class TooManyGroupsError : public DataError {
public:
    TooManyGroupsError(std::uint64_t sections, std::uint32_t limit);
};

} // namespace varnoleth
