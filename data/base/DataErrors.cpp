/*
 * Builds the texts of DataError and its subclasses. message_ is kept whole with its quote marks.
 * Each setter calls Compose, which rebuilds shown_, the text what() returns: the shown message,
 * the detail, the escaped reason, then the location in parentheses. shownMessageSize_ marks where
 * the location begins. The base runtime_error holds an empty string. Subclass constructors fix the
 * message text; some then set a reason, which composes again.
 */
#include "DataErrors.h"

namespace varnoleth {

// what() is overridden: the base keeps no copy of a message that may be long.
DataError::DataError(std::string message, const QuoteMarks &quotes)
    : std::runtime_error(std::string()), message_(std::move(message)), quotes_(quotes)
{
    Compose();
}

// Built afresh on each call, in the same order as shown_ but without the location; the detail and
// reason are appended unescaped.
std::string DataError::WholeMessage() const
{
    std::string whole = varnoleth::WholeMessage(message_, quotes_);
    if (!detail_.empty())
        whole.append(": ").append(detail_);
    if (!reason_.empty())
        whole.append(": ").append(reason_);
    return whole;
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

void DataError::SetDetail(const std::string &detail)
{
    detail_ = detail;
    Compose();
}

void DataError::Compose()
{
    shown_ = varnoleth::ShownMessage(message_, quotes_);
    if (!detail_.empty())
        shown_.append(": ").append(detail_);
    if (!reason_.empty()) {
        shown_.append(": ");
        AppendShownSystemText(shown_, reason_);
    }
    // Recorded before the location is added, so ShownMessage ends just where the location would
    // begin.
    shownMessageSize_ = shown_.size();
    if (!file_.empty()) {
        shown_.append(" (file \"");
        AppendShownSystemText(shown_, file_);
        shown_.append("\"");
        if (line_ != 0)
            shown_.append(", line ").append(std::to_string(line_));
        if (column_ != 0)
            shown_.append(", column ").append(std::to_string(column_));
        shown_.append(")");
    }
}

namespace {

constexpr std::string_view InvalidFloat = "\" is an invalid float";

// The number's own string becomes the message, so a long text is held once.
std::string Quoted(std::string &&text)
{
    text.reserve(text.size() + 1 + InvalidFloat.size());
    text.insert(text.begin(), '"');
    text.append(InvalidFloat);
    return std::move(text);
}

// The mark covers the first size + 2 bytes of the message: the text and its two quote marks.
QuoteMarks WholeTextQuoted(std::size_t size)
{
    QuoteMarks quotes;
    quotes.Add(0, size + 2);
    return quotes;
}

} // namespace

// std::move only casts and the private constructor takes a reference, so text.size() is read while
// the text is still whole; the move happens only inside Quoted.
ConvertError::ConvertError(std::string text) : ConvertError(std::move(text), text.size()) {}

ConvertError::ConvertError(std::string &&text, std::size_t size)
    : DataError(Quoted(std::move(text)), WholeTextQuoted(size))
{
}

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

// With 100 and 120 the reason reads "100 bytes when reading began, 120 at its end".
ChangedWhileReadError::ChangedWhileReadError(const std::string &path, std::uint64_t sizeBefore,
                                             std::uint64_t sizeAfter)
    : DataError("File \"" + path + "\" changed while it was read")
{
    SetReason(std::to_string(sizeBefore) + " bytes when reading began, " + std::to_string(sizeAfter) + " at its end");
}

CsvError::CsvError(std::string message, const QuoteMarks &quotes) : DataError(std::move(message), quotes) {}

TooManyGroupsError::TooManyGroupsError(std::uint64_t sections, std::uint32_t limit)
    : DataError("Too many groups: the file has " + std::to_string(sections)
                + " [RepChangeEffects] sections, at most " + std::to_string(limit)
                + " are supported")
{
}

TooManyGroupsError::TooManyGroupsError(std::string_view what, std::uint64_t groups, std::uint32_t limit)
    : DataError("Too many groups: " + std::string(what) + " would make " + std::to_string(groups) + " groups, at most "
                + std::to_string(limit) + " are supported")
{
}

} // namespace varnoleth
