/*
 * Turns finding kinds and effects into fixed words: KindName gives stable lower-case hyphenated
 * names for tools, KindTitle gives the singular or plural phrase a count of findings uses, and
 * EffectName gives the effect's word. Each switch names every enumerator, so the return after it
 * is reached only for a value outside them, such as an integer cast to the enum.
 */
#include "ReadFindings.h"

namespace varnoleth {

// These names are meant to stay stable for tools, so changing one changes what tools that match on
// it see.
std::string_view KindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::ByteOrderMark: return "byte-order-mark";
    case FindingKind::BeforeFirstSection: return "before-first-section";
    case FindingKind::NotAHeader: return "not-a-header";
    case FindingKind::NotAnEntry: return "not-an-entry";
    case FindingKind::UnknownKey: return "unknown-key";
    case FindingKind::UnknownEvent: return "unknown-event";
    case FindingKind::NoComma: return "no-comma";
    case FindingKind::UnknownGroup: return "unknown-group";
    case FindingKind::UnnamedTarget: return "unnamed-target";
    case FindingKind::Override: return "override";
    case FindingKind::SelfRate: return "self-rate";
    case FindingKind::DuplicateName: return "duplicate-name";
    case FindingKind::CaseDuplicate: return "case-duplicate";
    case FindingKind::UnnamedSection: return "unnamed-section";
    case FindingKind::CommaInName: return "comma-in-name";
    case FindingKind::FormulaName: return "formula-name";
    case FindingKind::Rounded: return "rounded";
    case FindingKind::Asymmetric: return "asymmetric";
    }
    // Reached only for a value no case names; a new kind needs its own case here, in KindTitle and
    // in the header's list.
    return "unknown";
}

// plural picks the form for a count other than one, as in "3 unknown keys" beside "1 unknown key".
std::string_view KindTitle(FindingKind kind, bool plural)
{
    switch (kind) {
    case FindingKind::ByteOrderMark: return plural ? "byte order marks" : "byte order mark";
    case FindingKind::BeforeFirstSection:
        return plural ? "lines above the first section" : "line above the first section";
    case FindingKind::NotAHeader: return plural ? "bracketed lines that are no header" : "bracketed line that is no header";
    case FindingKind::NotAnEntry: return plural ? "lines that are no entry" : "line that is no entry";
    case FindingKind::UnknownKey: return plural ? "unknown keys" : "unknown key";
    case FindingKind::UnknownEvent: return plural ? "unknown events" : "unknown event";
    case FindingKind::NoComma: return plural ? "lines without a comma" : "line without a comma";
    case FindingKind::UnknownGroup:
        return plural ? "rates towards names no group bears" : "rate towards a name no group bears";
    case FindingKind::UnnamedTarget: return plural ? "rates towards the unnamed groups" : "rate towards the unnamed groups";
    case FindingKind::Override: return plural ? "lines that override earlier ones" : "line that overrides an earlier one";
    case FindingKind::SelfRate: return plural ? "rates of groups towards themselves" : "rate of a group towards itself";
    case FindingKind::DuplicateName: return plural ? "repeated group names" : "repeated group name";
    case FindingKind::CaseDuplicate:
        return plural ? "group names that differ only in case" : "group name that differs only in case";
    case FindingKind::UnnamedSection: return plural ? "sections without a name" : "section without a name";
    case FindingKind::CommaInName: return plural ? "group names with a comma" : "group name with a comma";
    case FindingKind::FormulaName:
        return plural ? "group names a spreadsheet takes for a formula" : "group name a spreadsheet takes for a formula";
    case FindingKind::Rounded: return plural ? "numbers a save rounds" : "number a save rounds";
    case FindingKind::Asymmetric: return plural ? "asymmetric pairs" : "asymmetric pair";
    }
    // The fallback keeps the same singular and plural split as the named kinds.
    return plural ? "other findings" : "other finding";
}

// Gives one of four words, used for a summary of what findings did to the content.
std::string_view EffectName(FindingEffect effect)
{
    switch (effect) {
    case FindingEffect::Ignored: return "ignored";
    case FindingEffect::Overridden: return "overridden";
    case FindingEffect::Dropped: return "dropped";
    case FindingEffect::Note: return "note";
    }
    // A value no case names falls back to "note", the effect that loses nothing.
    return "note";
}

} // namespace varnoleth
