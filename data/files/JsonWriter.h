#pragma once
// JSON written as it is made, onto a TextSink in pieces (PieceWriter.h): the
// command line's JSON never becomes a document of the whole output in memory,
// so a table of 2000 groups (four million rates) costs no more than its text
// in flight.
//
// The layout is that of a JSON library's pretty printing (nlohmann's dump(2)):
// two spaces a level, ": " after a key. A container may be asked to stand on
// one line (", " between its members), for the many small items of a long
// list, one item a line.

#include "PieceWriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnoleth {

class JsonWriter {
public:
    explicit JsonWriter(TextSink &sink) : out_(sink) {}

    void BeginObject(bool oneLine = false) { Begin('{', oneLine); }
    void EndObject() { End('}'); }
    void BeginArray(bool oneLine = false) { Begin('[', oneLine); }
    void EndArray() { End(']'); }

    void Key(std::string_view key);
    // A text in UTF-8; bytes that are no UTF-8 become U+FFFD (a file name).
    void String(std::string_view utf8);
    // A text from a file, in the files' code page (a group name): in UTF-8.
    void CodePageString(std::string_view bytes);
    // A stored value, as FormatJsonValue writes it.
    void Value(float value);
    void Integer(std::uint64_t value);
    void Bool(bool value);
    void Null();

    // Starts a value that the caller writes itself, as JSON text, into the
    // PieceWriter returned (for a piece made once and used many times).
    PieceWriter &RawValue();

    // After the outermost container: ends the text with a line break and hands
    // everything on to the sink.
    void Finish();

private:
    struct Level {
        bool oneLine = false;
        bool empty = true;
    };

    void Begin(char open, bool oneLine);
    void End(char close);
    void BeforeValue();
    void NewLine(std::size_t depth);

    PieceWriter out_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

// The most characters FormatJsonValue writes.
constexpr std::size_t MaxJsonValueLength = 32;

// The JSON number of a stored value: the number ValueToText writes, read as a
// double, written as the shortest text that reads back to that double, in the
// pretty printer's form: 0.25, -1.0, 1e-06, 1.00000002004088e+20. Writes at
// out (room for MaxJsonValueLength) and returns the end.
char *FormatJsonValue(char *out, float value);

// The same for a number text as ValueToText writes it (a diff's old and new value).
std::string JsonNumberOfText(std::string_view valueText);

// Appends text as a JSON string, quotation marks included: ", \ and control
// characters escaped as JSON escapes them, UTF-8 kept, bytes that are no UTF-8
// as U+FFFD.
void AppendJsonString(std::string &out, std::string_view utf8);

} // namespace varnoleth
