/*
 * Each error type here only fixes its message text and passes it to DataError. DataError keeps two
 * texts: the bare message and a full one, which starts equal to the message. SetLocation rebuilds
 * the full text from the message plus a location. what() stays the text given to
 * std::runtime_error at construction, so a location set later never appears in it.
 */
#include "DataErrors.h"

namespace varnoleth {

DataError::DataError(const std::string &message)
    : std::runtime_error(message), message_(message), full_(message)
{
}

void DataError::SetLocation(const std::string &file, std::uint64_t line, std::uint64_t column)
{
    file_ = file;
    line_ = line;
    column_ = column;
    full_ = message_ + " (file \"" + file_ + "\"";
    if (line_ != 0)
        full_ += ", line " + std::to_string(line_);
    if (column_ != 0)
        full_ += ", column " + std::to_string(column_);
    full_ += ")";
}

ConvertError::ConvertError(const std::string &text)
    : DataError("\"" + text + "\" is an invalid float")
{
}

OverflowError::OverflowError() : DataError("Floating point overflow") {}

InvalidOperationError::InvalidOperationError() : DataError("Invalid floating point operation") {}

OpenError::OpenError(const std::string &path) : DataError("Unable to open file \"" + path + "\"") {}

CreateError::CreateError(const std::string &path) : DataError("Unable to create file \"" + path + "\"") {}

WriteError::WriteError() : DataError("Stream write error") {}

ReadError::ReadError() : DataError("Stream read error") {}

CsvError::CsvError(const std::string &message) : DataError(message) {}

TooManyGroupsError::TooManyGroupsError(std::uint64_t sections, std::uint32_t limit)
    : DataError("Too many groups: the file has " + std::to_string(sections)
                + " [RepChangeEffects] sections, at most " + std::to_string(limit)
                + " are supported")
{
}

} // namespace varnoleth
