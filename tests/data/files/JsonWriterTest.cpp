// JSON written as it is made reads as a JSON library writes and reads it: the
// same layout, the same numbers, the same escapes.

#include "files/JsonWriter.h"
#include "numbers/NumberText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

using namespace varnoleth;
using namespace std::string_literals;

namespace {

class StringSink : public TextSink {
public:
    void Write(std::string_view piece) override { text.append(piece); }
    std::string text;
};

std::string JsonValue(float value)
{
    char text[MaxJsonValueLength];
    return std::string(text, FormatJsonValue(text, value));
}

// What the library writes for the double that the value's text reads as.
std::string LibraryValue(float value)
{
    return nlohmann::json(std::strtod(ValueToText(value).c_str(), nullptr)).dump();
}

TEST(JsonWriter, ValuesAreTheNumbersTheirTextsReadAs)
{
    for (float value : {0.0f, -0.0f, 1.0f, -1.0f, 0.25f, -0.05f, 0.4f, 1e-6f, -1e-6f, 0.000123f, 123456.789f, 1e15f,
                        9223372013568.0f, 9223373062144.0f, 1e20f, -3.4028235e38f, 1.4e-45f, 16777216.0f, 0.1f}) {
        SCOPED_TRACE(ValueToText(value));
        EXPECT_EQ(JsonValue(value), LibraryValue(value));
    }
    EXPECT_EQ(JsonValue(1e-6f), "1e-06");
    EXPECT_EQ(JsonValue(-1.0f), "-1.0");
    EXPECT_EQ(JsonValue(1e20f), "1.00000002004088e+20");

    // Values of every size: the same double as the library writes, in the same
    // form; the library's digits are now and then longer than they need be
    // (-1.9724410000000001), these never are.
    auto check = [](float value) {
        const std::string mine = JsonValue(value), library = LibraryValue(value);
        if (mine == library)
            return true;
        const bool same = std::strtod(mine.c_str(), nullptr) == std::strtod(library.c_str(), nullptr)
                          && mine.size() < library.size() && (mine.find('e') == std::string::npos) == (library.find('e') == std::string::npos);
        if (!same)
            ADD_FAILURE() << ValueToText(value) << ": " << mine << " against " << library;
        return same;
    };
    std::mt19937 rng(18);
    for (int compared = 0; compared < 100000;) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isfinite(value) && !check(value))
            break;
        compared += std::isfinite(value) ? 1 : 0;
    }
    for (int micro = -2000000; micro <= 2000000; micro += 13) { // six-decimal values of real files
        if (!check(static_cast<float>(micro) / 1e6f))
            break;
    }
    EXPECT_EQ(JsonNumberOfText("-0.0675"), "-0.0675");
    EXPECT_EQ(std::strtod(JsonNumberOfText("-9223372013568.999999").c_str(), nullptr), -9223372013568.999999);
}

TEST(JsonWriter, StringsAreEscapedAsTheLibraryEscapesThem)
{
    const std::string texts[] = {"plain", "quote \" and \\ back", "controls \x01\x1b\b\f\n\r\t\x7f",
                                 "NUL \0 inside"s, "UTF-8 \xC3\x84 \xE2\x82\xAC \xF0\x9F\x98\x80",
                                 "no UTF-8 \xC4 \xC3 \xED\xA0\x80 end"};
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        std::string mine;
        AppendJsonString(mine, text);
        EXPECT_EQ(mine, nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        if (text.find('\xC4') == std::string::npos) {
            EXPECT_EQ(nlohmann::json::parse(mine).get<std::string>(), text);
        }
    }
}

// Writes a small document with the writer, items of the rate lists on a line
// when oneLine is set.
std::string Document(bool oneLine)
{
    StringSink sink;
    JsonWriter json(sink);
    json.BeginObject();
    json.Key("groups");
    json.BeginArray();
    for (const char *name : {"gamma_\xC4_grp", "b"}) {
        json.BeginObject();
        json.Key("name");
        json.CodePageString(name);
        json.Key("value");
        json.Value(-0.5f);
        json.Key("empty");
        json.BeginArray();
        json.EndArray();
        json.Key("rates");
        json.BeginArray();
        json.BeginObject(oneLine);
        json.Key("group");
        json.String("x");
        json.Key("rate");
        json.Value(0.25f);
        json.Key("list");
        json.BeginArray();
        json.Integer(1);
        json.Bool(false);
        json.EndArray();
        json.EndObject();
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.Key("same");
    json.Bool(true);
    json.EndObject();
    json.Finish();
    return sink.text;
}

TEST(JsonWriter, LaysOutAsThePrettyPrinterWithItemsOnALine)
{
    const std::string pretty = Document(false);
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(pretty);
    EXPECT_EQ(parsed["groups"][0]["name"], "gamma_\xC3\x84_grp");
    EXPECT_EQ(pretty, parsed.dump(2) + "\n");

    const std::string lined = Document(true);
    EXPECT_EQ(nlohmann::ordered_json::parse(lined), parsed);
    EXPECT_NE(lined.find("      \"rates\": [\n        {\"group\": \"x\", \"rate\": 0.25, \"list\": [1, false]}\n      ]\n"),
              std::string::npos)
        << lined;

    // A value written by the caller stands where a value goes.
    StringSink sink;
    JsonWriter json(sink);
    json.BeginArray();
    json.RawValue().Put("{\"rate\": 1.0}");
    json.RawValue().Put("2");
    json.EndArray();
    json.Finish();
    EXPECT_EQ(sink.text, "[\n  {\"rate\": 1.0},\n  2\n]\n");
}

} // namespace
