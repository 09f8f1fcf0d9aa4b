#include "FindingNotes.h"

#include "table/GroupsByName.h"
#include "LineReader.h"
#include "numbers/NumberText.h"
#include "table/TableCsv.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>

namespace varnoleth {

namespace {

// "line 12", made on the stack.
class LineText {
public:
    explicit LineText(std::uint64_t line)
    {
        std::memcpy(text_, "line ", 5);
        size_ = static_cast<std::size_t>(std::to_chars(text_ + 5, text_ + sizeof text_, line).ptr - text_);
    }
    MessagePiece Piece() const noexcept { return MessagePiece(std::string_view(text_, size_)); }

private:
    char text_[32];
    std::size_t size_ = 0;
};

// A finding's message, made with one allocation.
FindingMessage Message(std::initializer_list<MessagePiece> pieces)
{
    FindingMessage message;
    message.text = ComposeMessage(pieces, message.quotes);
    return message;
}

// True when a group line's value can be the name its section bears. A line
// longer than a file block comes with its value cut after its first bytes
// (LongLine.h), so the start that every way of reading gives is compared: of
// two group lines in one section whose values begin alike, the first counts.
bool GivesName(std::string_view value, std::string_view name)
{
    constexpr std::size_t Compared = 60;
    return !value.empty() && value.substr(0, Compared) == name.substr(0, Compared);
}

std::size_t EventSlot(std::string_view event)
{
    for (std::size_t k = 0; k < EventKindCount; ++k) {
        if (ValueKinds[k].name == event)
            return k;
    }
    return EventKindCount;
}

} // namespace

void FindingNotes::Tell(std::uint64_t line, FindingKind kind, FindingEffect effect, FindingMessage message,
                        std::uint64_t relatedLine)
{
    Finding finding;
    finding.line = line;
    finding.kind = kind;
    finding.effect = effect;
    finding.message = std::move(message.text);
    finding.quotes = message.quotes;
    finding.relatedLine = relatedLine;
    listener_.Noticed(finding);
}

void FindingNotes::Start(const GroupTable &table, bool markSkipped)
{
    table_ = &table;
    const std::uint32_t n = table.GroupCount;
    listener_.Reading(n);
    firstOfName_.assign(n, 0);
    headerLine_.assign(n, 0);
    rateLine_.assign(n, 0);
    rateSection_.assign(n, NoTarget);
    const GroupsByName first(table);
    for (std::uint32_t j = 0; j < n; ++j) {
        const std::string &name = table.Groups[j].Name;
        firstOfName_[j] = first.First(name);
        anyUnnamed_ = anyUnnamed_ || name.empty();
    }
    if (markSkipped)
        Tell(1, FindingKind::ByteOrderMark, FindingEffect::Note,
             Message({"UTF-8 byte order mark at the start of the file: skipped (a save does not write it)"}));
}

void FindingNotes::Line(std::uint64_t line, const LineParts &parts)
{
    if (StartsWithByteOrderMark(parts.line))
        Tell(line, FindingKind::ByteOrderMark, FindingEffect::Note,
             Message({"UTF-8 byte order mark inside the file: it is part of this line"}));
}

void FindingNotes::Section(std::uint64_t line, std::uint32_t section)
{
    section_ = section;
    headerLine_[section] = line;
    eventLine_.fill(0);
    groupLine_ = 0;
    nameTold_ = false;
    const std::string &name = table_->Groups[section].Name;
    if (name.empty()) {
        Tell(line, FindingKind::UnnamedSection, FindingEffect::Dropped,
             Message({"section without a group name: a save drops it with all its values"}));
        return;
    }
    const std::uint32_t first = firstOfName_[section];
    if (first != section)
        Tell(line, FindingKind::DuplicateName, FindingEffect::Note,
             Message({"group ", Quote(name), " also names the section of ", LineText(headerLine_[first]).Piece(), ": rate lines towards it set both groups, and a save does not keep them apart"}),
             headerLine_[first]);
}

void FindingNotes::Ignored(std::uint64_t line, const LineParts &parts, bool inSection)
{
    std::string_view text = parts.line;
    if (StartsWithByteOrderMark(text))
        text.remove_prefix(ByteOrderMark.size());
    if (!inSection) {
        Tell(line, FindingKind::BeforeFirstSection, FindingEffect::Ignored,
             Message({"line above the first [RepChangeEffects] section: ignored"}));
    } else if (!text.empty() && text.front() == '[') {
        Tell(line, FindingKind::NotAHeader, FindingEffect::Ignored,
             Message({Quote(text), " is no [RepChangeEffects] header: the line is ignored, and the lines below it "
                           "still belong to the section of ", LineText(headerLine_[section_]).Piece()}));
    } else if (!text.empty() && text.front() == '=') {
        Tell(line, FindingKind::NotAnEntry, FindingEffect::Ignored, Message({"line begins with '=': ignored"}));
    } else {
        Tell(line, FindingKind::NotAnEntry, FindingEffect::Ignored,
             Message({"no '=' in ", Quote(text), ": the line is ignored"}));
    }
}

void FindingNotes::Rate(std::uint64_t line, const LineParts &parts, std::uint32_t target)
{
    const bool comma = parts.comma;
    if (!comma) {
        if (target == NoTarget)
            Tell(line, FindingKind::NoComma, FindingEffect::Ignored,
                 Message({"empathy_rate ", Quote(parts.value), " has no comma between group name and number: the line is ignored"}));
        else
            Tell(line, FindingKind::NoComma, FindingEffect::Dropped,
                 Message({"empathy_rate ", Quote(parts.value), " has no comma between group name and number: it is read as a rate towards the "
                       "unnamed groups, which a save drops"}));
        return;
    }
    if (target == NoTarget) {
        Tell(line, FindingKind::UnknownGroup, FindingEffect::Ignored,
             Message({"empathy_rate towards ", Quote(parts.name), ": no group bears that name, the line is ignored (a save drops it)"}));
        return;
    }
    if (parts.name.empty()) {
        Tell(line, FindingKind::UnnamedTarget, FindingEffect::Dropped,
             Message({"empathy_rate with an empty group name: stored for the unnamed groups, which a save drops"}));
        return;
    }
    const TGroup &group = table_->Groups[section_];
    if (parts.name == group.Name)
        Tell(line, FindingKind::SelfRate, FindingEffect::Dropped,
             Message({Quote(group.Name), " rates itself: a save drops a group's rate towards itself"}));
    if (rateSection_[target] == section_)
        Tell(line, FindingKind::Override, FindingEffect::Overridden,
             Message({"empathy_rate towards ", Quote(parts.name), " again: overrides ", LineText(rateLine_[target]).Piece()}),
             rateLine_[target]);
    rateSection_[target] = section_;
    rateLine_[target] = line;
}

void FindingNotes::RateStored(std::uint64_t line, std::uint32_t target) { listener_.RateStored(line, section_, target); }

void FindingNotes::Event(std::uint64_t line, std::string_view event)
{
    const std::size_t slot = EventSlot(event);
    if (eventLine_[slot] != 0)
        Tell(line, FindingKind::Override, FindingEffect::Overridden,
             Message({"event ", event, " again: overrides ", LineText(eventLine_[slot]).Piece()}), eventLine_[slot]);
    eventLine_[slot] = line;
}

void FindingNotes::NoEvent(std::uint64_t line, const LineParts &parts)
{
    if (!parts.comma)
        Tell(line, FindingKind::NoComma, FindingEffect::Ignored,
             Message({"event ", Quote(parts.value), " has no comma between event name and number: the line is ignored"}));
    else
        Tell(line, FindingKind::UnknownEvent, FindingEffect::Ignored,
             Message({"unknown event ", Quote(parts.name), ": the line is ignored"}));
}

void FindingNotes::OtherKey(std::uint64_t line, const LineParts &parts)
{
    if (parts.key != "group") {
        Tell(line, FindingKind::UnknownKey, FindingEffect::Ignored,
             Message({"unknown key ", Quote(parts.key), ": the line is ignored"}));
        return;
    }
    if (groupLine_ != 0)
        Tell(line, FindingKind::Override, FindingEffect::Overridden,
             Message({"second group line: ", Quote(parts.value), " overrides the name ", Quote(groupValue_), " of ", LineText(groupLine_).Piece()}),
             groupLine_);
    groupLine_ = line;
    groupValue_.assign(parts.value);
    // What is wrong with a name is told at the line that gives it.
    if (nameTold_ || section_ == NoTarget || !GivesName(parts.value, table_->Groups[section_].Name))
        return;
    nameTold_ = true;
    const std::string &name = table_->Groups[section_].Name; // whole, as the names were read
    if (name.find(',') != std::string::npos)
        Tell(line, FindingKind::CommaInName, FindingEffect::Dropped,
             Message({"group name ", Quote(name), " holds a comma: no empathy_rate line can name it, so a save loses the rates towards it"}));
    if (LooksLikeFormula(name))
        Tell(line, FindingKind::FormulaName, FindingEffect::Note,
             Message({"group name ", Quote(name), " begins like a spreadsheet formula: export-csv writes it with a "
                      "leading ' so that a spreadsheet shows it as text"}));
}

bool FindingNotes::SurvivesSave(float value)
{
    // Files repeat a handful of values millions of times: remember the answer
    // for recent ones, keyed by their bits.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    SaveCheck &slot = saveChecks_[(bits * 0x9E3779B1u) >> (32 - SaveCheckBits)];
    if (slot.known && slot.bits == bits)
        return slot.survives;
    char text[MaxValueTextLength];
    const char *end = FormatValue(text, value);
    float back = 0.0f;
    const bool survives = TryTextToValue(std::string_view(text, static_cast<std::size_t>(end - text)), back)
                          && back == value;
    slot = SaveCheck{bits, true, survives};
    return survives;
}

void FindingNotes::Stored(std::uint64_t line, std::string_view text, float value)
{
    if (SurvivesSave(value))
        return;
    Tell(line, FindingKind::Rounded, FindingEffect::Note,
         Message({Quote(text), " is more precise than a save keeps: it is saved as ", ValueToText(value)}));
}

} // namespace varnoleth
