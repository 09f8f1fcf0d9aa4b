#pragma once
// What the reader noticed in a file: every line it did not take as written, and
// what a save will not keep. Modders ship such mistakes because a load shows
// nothing of them; a listener given to the reader hears each one, with its line,
// in file order. Without a listener the reader looks for none of this.

#include "base/ShownText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnoleth {

enum class FindingKind {
    ByteOrderMark,      // a UTF-8 byte order mark: skipped at the start, part of the line elsewhere
    BeforeFirstSection, // a line above the first [RepChangeEffects]: ignored
    NotAHeader,         // a bracketed line that is no [RepChangeEffects] header: ignored
    NotAnEntry,         // no '=' in the line, or '=' first: ignored
    UnknownKey,         // a key other than group, event, empathy_rate: ignored
    UnknownEvent,       // an event name other than the four: ignored
    NoComma,            // an event or rate line without a comma
    UnknownGroup,       // a rate towards a name no group bears: ignored
    UnnamedTarget,      // a rate towards the unnamed groups, which a save drops
    Override,           // a later line of the same section sets the same thing again
    SelfRate,           // a group's rate towards itself, which a save drops
    DuplicateName,      // a second section with the same group name
    CaseDuplicate,      // a group name that differs from an earlier one only in case
    UnnamedSection,     // a section without a name, which a save drops
    CommaInName,        // a group name with a comma, which no rate line can name
    FormulaName,        // a group name a spreadsheet would take for a formula (=, +, -, @ first)
    Rounded,            // a number a save writes rounded to six decimals
    Asymmetric,         // two groups whose rates towards each other differ (asked for)
};

// What a finding means for the file's content, for a summary.
enum class FindingEffect {
    Ignored,    // the line stores nothing
    Overridden, // an earlier line's value is replaced by this one
    Dropped,    // the load keeps it, a save does not write it
    Note,       // worth knowing; nothing is lost
};

// A group index that stands for no group.
inline constexpr std::uint32_t NoFindingGroup = 0xFFFFFFFFu;

struct Finding {
    std::uint64_t line = 0; // 1-based
    FindingKind kind = FindingKind::NotAnEntry;
    FindingEffect effect = FindingEffect::Note;
    std::string message;          // names and numbers as the file has them (8-bit text), whole
    QuoteMarks quotes;            // where message quotes the file's text
    std::uint64_t relatedLine = 0; // the other line involved (the one overridden…), or 0
    // Where in the table, so that a tool can show it: the group whose section
    // holds the line (NoFindingGroup above the first section), and the value
    // the line sets, if any: an event (its place in ValueKinds, else -1) or
    // the rate towards a group (the first group bearing the name the line
    // gives, else NoFindingGroup).
    std::uint32_t group = NoFindingGroup;
    int event = -1;
    std::uint32_t towards = NoFindingGroup;
};

// The message as a person sees it (ShownText.h): escaped, long texts shortened, in UTF-8.
inline std::string ShownMessage(const Finding &finding) { return ShownMessage(finding.message, finding.quotes); }
// The message for tools: whole, in UTF-8.
inline std::string WholeMessage(const Finding &finding) { return WholeMessage(finding.message, finding.quotes); }

// A short stable name of the kind for tools ("override", "self-rate").
std::string_view KindName(FindingKind kind);
// "ignored", "overridden", "dropped", "note".
std::string_view EffectName(FindingEffect effect);
// What a finding of the kind is, for a count: "unknown key" (one), "unknown
// keys" (plural).
std::string_view KindTitle(FindingKind kind, bool plural);

// Hears what a load noticed. Every call comes on the thread that called the
// reader, whatever threads the load used: a window hears on its own thread.
class ReadListener {
public:
    virtual ~ReadListener() = default;
    // One finding, in the order of lines.
    virtual void Noticed(const Finding &finding) = 0;
    // Before the values are read: the number of groups of the file.
    virtual void Reading(std::uint32_t /*groups*/) {}
    // Asked once, before the values are read: whether the load is to keep,
    // for every rate, the line that set it last (RateLines).
    virtual bool WantsRateLines() const { return false; }
    // After a load that read to its end, when wanted: the line that set group
    // i's rate towards group j last at [i * groups + j], or 0 where no line
    // set it. Lines beyond 4294967295 are not told apart.
    virtual void RateLines(std::vector<std::uint32_t> /*lines*/) {}
};

} // namespace varnoleth
