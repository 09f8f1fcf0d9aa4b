#include "ReadFindings.h"

namespace varnoleth {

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
    case FindingKind::UnnamedSection: return "unnamed-section";
    case FindingKind::CommaInName: return "comma-in-name";
    case FindingKind::FormulaName: return "formula-name";
    case FindingKind::Rounded: return "rounded";
    case FindingKind::Asymmetric: return "asymmetric";
    }
    return "unknown";
}

std::string_view EffectName(FindingEffect effect)
{
    switch (effect) {
    case FindingEffect::Ignored: return "ignored";
    case FindingEffect::Overridden: return "overridden";
    case FindingEffect::Dropped: return "dropped";
    case FindingEffect::Note: return "note";
    }
    return "note";
}

} // namespace varnoleth
