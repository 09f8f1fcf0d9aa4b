#pragma once
// The one family of errors the data core raises. Each carries the program's own
// message text exactly; a reader error also knows the file and the line it arose
// at, and an error of the system's file functions the system's reason.
//
// A message may quote most of a file (a number text hundreds of megabytes
// long), so it is held once, whole, for tools (WholeMessage); what() shows it
// to a person as ShownText.h says: control characters escaped, a long quoted
// text shortened, so a file's bytes never reach a terminal raw.

#include "ShownText.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varnoleth {

class DataError : public std::runtime_error {
public:
    // quotes: where the message quotes texts from a file.
    explicit DataError(std::string message, const QuoteMarks &quotes = {});

    // The program's own text, without any location, with the texts it quotes
    // whole and as the file has them.
    std::string_view Message() const noexcept { return message_; }
    const QuoteMarks &Quotes() const noexcept { return quotes_; }
    // The message and the reason as a person sees them, without the location.
    std::string_view ShownMessage() const noexcept { return std::string_view(shown_.data(), shownMessageSize_); }
    // The message and the reason for tools (JSON): whole, in UTF-8.
    std::string WholeMessage() const;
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

    // The message, the reason and the location, as a person sees them.
    const char *what() const noexcept override { return shown_.c_str(); }
    // Adds what was being done where, for an error that is no file's: what()
    // tells it right after the message ("Floating point overflow: multiplying
    // the empathy rates by 2 leaves the range of a single at ..."). The detail
    // is text as a person sees it: the names it quotes made with ShownQuote.
    void SetDetail(const std::string &detail);
    const std::string &Detail() const noexcept { return detail_; }

private:
    std::string message_;
    QuoteMarks quotes_;
    std::string file_;
    std::uint64_t line_ = 0;
    std::uint64_t column_ = 0;
    std::string reason_;
    std::string detail_;
    std::string shown_;                // what(): the message, detail and reason shown, then the location
    std::size_t shownMessageSize_ = 0; // the message, detail and reason: the start of shown_

    void Compose();
};

// "\"%s\" is an invalid float"
class ConvertError : public DataError {
public:
    // Made of the text itself: a long text is quoted where it stands.
    explicit ConvertError(std::string text);

private:
    ConvertError(std::string &&text, std::size_t size);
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
// that is not the table's, a row longer than the header, a value towards a
// group itself.
class CsvError : public DataError {
public:
    explicit CsvError(std::string message, const QuoteMarks &quotes = {});
};

// A file, or a table being made, with more groups than the rate table may
// hold in memory.
class TooManyGroupsError : public DataError {
public:
    // A file of more sections than limit.
    TooManyGroupsError(std::uint64_t sections, std::uint32_t limit);
    // A change that would make a table of groups groups; what names it.
    TooManyGroupsError(std::string_view what, std::uint64_t groups, std::uint32_t limit);
};

} // namespace varnoleth
