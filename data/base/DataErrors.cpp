#include "DataErrors.h"

namespace varnoleth {

// what() is overridden: the base keeps no copy of a message that may be long.
DataError::DataError(std::string message)
    : std::runtime_error(std::string()), messageSize_(message.size()), full_(std::move(message))
{
}

void DataError::SetLocation(const std::string &file, std::uint64_t line, std::uint64_t column)
{
    file_ = file;
    line_ = line;
    column_ = column;
    Compose();
}

void DataError::SetReason(const std::string &reason)
{
    reason_ = reason;
    Compose();
}

void DataError::Compose()
{
    full_.resize(messageSize_);
    if (!reason_.empty())
        full_.append(": ").append(reason_);
    if (!file_.empty()) {
        full_.append(" (file \"").append(file_).append("\"");
        if (line_ != 0)
            full_.append(", line ").append(std::to_string(line_));
        if (column_ != 0)
            full_.append(", column ").append(std::to_string(column_));
        full_.append(")");
    }
}

namespace {

std::string Quoted(std::string text)
{
    text.insert(text.begin(), '"');
    text.append("\" is an invalid float");
    return text;
}

} // namespace

ConvertError::ConvertError(std::string text) : DataError(Quoted(std::move(text))) {}

OverflowError::OverflowError() : DataError("Floating point overflow") {}

InvalidOperationError::InvalidOperationError() : DataError("Invalid floating point operation") {}

OpenError::OpenError(const std::string &path, const std::string &reason)
    : DataError("Unable to open file \"" + path + "\"")
{
    SetReason(reason);
}

CreateError::CreateError(const std::string &path, const std::string &reason)
    : DataError("Unable to create file \"" + path + "\"")
{
    SetReason(reason);
}

WriteError::WriteError(const std::string &reason) : DataError("Stream write error") { SetReason(reason); }

ReadError::ReadError(const std::string &reason) : DataError("Stream read error") { SetReason(reason); }

ChangedWhileReadError::ChangedWhileReadError(const std::string &path, std::uint64_t sizeBefore,
                                             std::uint64_t sizeAfter)
    : DataError("File \"" + path + "\" changed while it was read")
{
    SetReason(std::to_string(sizeBefore) + " bytes when reading began, " + std::to_string(sizeAfter) + " at its end");
}

CsvError::CsvError(const std::string &message) : DataError(message) {}

TooManyGroupsError::TooManyGroupsError(std::uint64_t sections, std::uint32_t limit)
    : DataError("Too many groups: the file has " + std::to_string(sections)
                + " [RepChangeEffects] sections, at most " + std::to_string(limit)
                + " are supported")
{
}

} // namespace varnoleth
