// Text from a file as a person sees it: control characters escaped, the code
// page's characters in UTF-8, long quotes shortened; whole for tools.

#include "base/DataErrors.h"
#include "base/ShownText.h"

#include <gtest/gtest.h>

#include <string>

using namespace varnoleth;
using namespace std::string_literals;

namespace {

TEST(ShownText, FileTextIsEscapedConvertedAndShortened)
{
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"plain name", "\"plain name\""},
        {"1\x1b[2J", "\"1\\x1b[2J\""},                         // a terminal's escape sequence
        {"a\0b"s, "\"a\\x00b\""},                              // a NUL does not end it
        {"tab\there\r\n", "\"tab\\x09here\\x0d\\x0a\""},
        {"del\x7f", "\"del\\x7f\""},
        {"gamma_\xC4_grp \x80 \x85", "\"gamma_\xC3\x84_grp \xE2\x82\xAC \xE2\x80\xA6\""}, // Windows-1252 to UTF-8
        {"\x81\x8D\x8F\x90\x9D", "\"\\x81\\x8d\\x8f\\x90\\x9d\""}, // undefined there: the C1 controls
        {std::string(80, 'n'), "\"" + std::string(80, 'n') + "\""},
        {std::string(81, 'n'), "\"" + std::string(80, 'n') + "\u2026\" (81 characters)"},
        {std::string(79, 'n') + "\x1b\x1b", "\"" + std::string(79, 'n') + "\\x1b\u2026\" (81 characters)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(ShownQuote(c.text), c.shown);
    }
}

TEST(ShownText, SystemTextKeepsItsUtf8AndEscapesControls)
{
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"/home/anna/mods/empathy.ini", "/home/anna/mods/empathy.ini"},
        {"/tmp/\xC3\xA9t\xC3\xA9.ini", "/tmp/\xC3\xA9t\xC3\xA9.ini"},       // UTF-8 stays
        {"/tmp/a\x1b]0;x\x07.ini", "/tmp/a\\x1b]0;x\\x07.ini"},             // controls escaped
        {"/tmp/\xC2\x9B" "31m", "/tmp/\\xc2\\x9b31m"},                      // a C1 control in UTF-8
        {"/tmp/\xE2\x80\xAEini.exe", "/tmp/\\xe2\\x80\\xaeini.exe"},        // a mark that turns text around
        {"/tmp/\xC4.ini", "/tmp/\\xc4.ini"},                                // no UTF-8
        {std::string(200, 'p'), std::string(200, 'p')},                    // never cut
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(ShownSystemText(c.text), c.shown);
    }
}

TEST(ShownText, MessagesShowTheirQuotesAndKeepThemWholeForTools)
{
    QuoteMarks quotes;
    const std::string name = "x\x1b" + std::string(100, 'n') + "\xC4";
    const std::string message = ComposeMessage({"group ", Quote(name), " and ", Quote("b\tc"), " in /tmp/\x1b"}, quotes);
    EXPECT_EQ(message, "group \"" + name + "\" and \"b\tc\" in /tmp/\x1b");
    EXPECT_EQ(ShownMessage(message, quotes), "group \"x\\x1b" + std::string(78, 'n') + "\u2026\" (103 characters) and "
                                                 "\"b\\x09c\" in /tmp/\\x1b");
    EXPECT_EQ(WholeMessage(message, quotes),
              "group \"x\x1b" + std::string(100, 'n') + "\xC3\x84\" and \"b\tc\" in /tmp/\x1b");
}

TEST(ShownText, ErrorsShowWhatTheyHoldWhole)
{
    const std::string number = "1\x1b[2J" + std::string(200, '0') + "\0x"s;
    ConvertError e(number);
    EXPECT_EQ(e.Message(), "\"" + number + "\" is an invalid float");
    e.SetLocation("mods/\x1b.ini", 7);
    e.SetReason("because");
    const std::string shown = "\"1\\x1b[2J" + std::string(75, '0') + "\u2026\" (207 characters) is an invalid float";
    EXPECT_EQ(e.ShownMessage(), shown + ": because");
    EXPECT_EQ(std::string(e.what()), shown + ": because (file \"mods/\\x1b.ini\", line 7)");
    EXPECT_EQ(e.WholeMessage(), "\"" + number + "\" is an invalid float: because");

    // A path is shown with its controls escaped, never cut.
    const OpenError open("/tmp/\x1b" + std::string(100, 'p'), "No such file or directory");
    EXPECT_EQ(std::string(open.what()),
              "Unable to open file \"/tmp/\\x1b" + std::string(100, 'p') + "\": No such file or directory");
}

} // namespace
