/*
 * Gathers what a reader finds odd in a [RepChangeEffects] file as compact notes, and later turns
 * them into worded findings. A PartNotes records notes for one part of the file, with lines
 * counted from that part's start. Its Section, Rate, Event and OtherKey calls update per-section
 * state in line order. NotesShared holds what all parts see, indexed by group. Once all parts are
 * read, NoteTeller adds each part's linesBefore to get file line numbers and words each note into
 * a Finding for the listener. Finish then rebases the shared rate lines in the same way.
 */
#include "FindingNotes.h"

#include "LineScan.h"
#include "numbers/NumberText.h"
#include "table/GroupNames.h"
#include "table/TableCsv.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <limits>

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

// A finding's message and where it quotes the file, made with one allocation.
struct FindingMessage {
    std::string text;
    QuoteMarks quotes;
};

FindingMessage Message(std::initializer_list<MessagePiece> pieces)
{
    FindingMessage message;
    message.text = ComposeMessage(pieces, message.quotes);
    return message;
}

// Searches the event kinds by name one by one. An unknown name gives EventKindCount.
std::size_t EventSlot(std::string_view event)
{
    for (std::size_t k = 0; k < EventKindCount; ++k) {
        if (ValueKinds[k].name == event)
            return k;
    }
    return EventKindCount;
}

} // namespace

// caseTwinOf maps each group that CaseTwins reports to its twin's first group and leaves every
// other group at None. headerLine is filled later by Section with part-relative lines.
NotesShared::NotesShared(const NameIndex &index, std::uint32_t groups)
    : names(index), caseTwinOf(groups, NameIndex::None), headerLine(groups)
{
    std::vector<std::string_view> all(groups);
    for (std::uint32_t j = 0; j < groups; ++j)
        all[j] = index.Name(j);
    for (const CaseTwin &twin : CaseTwins(all))
        caseTwinOf[twin.group] = twin.first;
}

// For each target group, rateSection_ holds the section that last rated it in this part. This lets
// a repeat be found without clearing the arrays per section; NoTarget means no section has rated
// it yet.
PartNotes::PartNotes(NotesShared &shared, std::size_t limit)
    : shared_(shared), limit_(limit), rateLine_(shared.headerLine.size(), 0),
      rateSection_(shared.headerLine.size(), NoTarget)
{
}

void PartNotes::Add(std::uint64_t line, Say say, std::string_view text, std::uint64_t mentioned,
                    std::string_view other, float value)
{
    // Grows up to the limit (and the few notes of its last line), not to the
    // next power of two beyond it.
    if (notes_.size() == notes_.capacity())
        notes_.reserve(std::min(std::max<std::size_t>(2 * notes_.capacity(), 64), limit_ + 8));
    Note note{line, mentioned, text, other, value, say};
    note.group = section_;
    // Notes on the line being placed carry the event and target that Event and Rate recorded for
    // it. Both record these before adding their own notes, so their own notes carry them too.
    if (line == placeLine_) {
        note.event = placeEvent_;
        note.towards = placeTowards_;
    }
    notes_.push_back(note);
}

void PartNotes::Start(bool markSkipped)
{
    if (markSkipped)
        Add(1, Say::MarkAtStart);
}

void PartNotes::Section(std::uint64_t line, std::uint32_t section)
{
    section_ = section;
    ownFirst_ = shared_.names.FirstOfName(section);
    shared_.headerLine[section] = line;
    eventLine_.fill(0);
    groupLine_ = 0;
    nameTold_ = false;
    const std::string_view name = shared_.names.Name(section);
    if (name.empty()) {
        Add(line, Say::UnnamedSection);
        return;
    }
    // A section whose name is already taken is told as a duplicate whose mentioned group is the
    // first holder of the name. Only the first section of a name is checked for a case twin.
    if (ownFirst_ != section)
        Add(line, Say::DuplicateName, name, ownFirst_);
    else if (const std::uint32_t twin = shared_.caseTwinOf[section]; twin != NameIndex::None)
        Add(line, Say::CaseDuplicate, name, twin, shared_.names.Name(twin));
}

void PartNotes::Ignored(std::uint64_t line, const LineParts &parts, bool inSection)
{
    std::string_view text = parts.line;
    // The mark is stripped only for deciding what the line looks like; the note quotes the
    // stripped text.
    if (StartsWithByteOrderMark(text))
        text.remove_prefix(ByteOrderMark.size());
    if (!inSection)
        Add(line, Say::BeforeFirstSection);
    else if (!text.empty() && text.front() == '[')
        Add(line, Say::NotAHeader, text, section_);
    else if (!text.empty() && text.front() == '=')
        Add(line, Say::EqualsFirst);
    else
        Add(line, Say::NoEquals, text);
}

void PartNotes::Rate(std::uint64_t line, const LineParts &parts, std::uint32_t target)
{
    if (line == placeLine_)
        placeTowards_ = target;
    // Without a comma, a found target gets the wording about the unnamed groups, and an unfound
    // target gets the wording about an ignored line.
    if (!parts.comma) {
        Add(line, target == NoTarget ? Say::RateWithoutComma : Say::RateWithoutCommaToUnnamed, parts.value);
        return;
    }
    if (target == NoTarget) {
        Add(line, Say::UnknownGroup, parts.name);
        return;
    }
    if (parts.name.empty()) {
        Add(line, Say::UnnamedTarget);
        return;
    }
    // Compared with ownFirst_, the first group of the section's name. The self rate is still
    // recorded below, so a repeat of it is also told.
    if (target == ownFirst_) // the section's own name
        Add(line, Say::SelfRate, parts.name);
    if (rateSection_[target] == section_)
        Add(line, Say::RateAgain, parts.name, rateLine_[target]);
    rateSection_[target] = section_;
    rateLine_[target] = line;
}


void PartNotes::Event(std::uint64_t line, std::string_view event)
{
    const std::size_t slot = EventSlot(event);
    if (line == placeLine_)
        placeEvent_ = static_cast<int>(slot);
    // eventLine_ is cleared by each Section, so repeats are found within one section only.
    if (eventLine_[slot] != 0)
        Add(line, Say::EventAgain, event, eventLine_[slot]);
    eventLine_[slot] = line;
}

void PartNotes::NoEvent(std::uint64_t line, const LineParts &parts)
{
    if (!parts.comma)
        Add(line, Say::EventWithoutComma, parts.value);
    else
        Add(line, Say::UnknownEvent, parts.name);
}

void PartNotes::OtherKey(std::uint64_t line, const LineParts &parts)
{
    if (parts.key != "group") {
        Add(line, Say::UnknownKey, parts.key);
        return;
    }
    // A second group line is told together with the line and value of the one before it, which it
    // replaces.
    if (groupLine_ != 0)
        Add(line, Say::GroupAgain, parts.value, groupLine_, groupValue_);
    groupLine_ = line;
    groupValue_ = parts.value;
    // What is wrong with a name is told at the first line that gives it.
    if (nameTold_ || section_ == NoTarget)
        return;
    const std::string_view name = shared_.names.Name(section_);
    // Only a group line that repeats the section's own name runs the name checks, and nameTold_
    // limits them to once per section.
    if (name.empty() || parts.value != name)
        return;
    nameTold_ = true;
    if (name.find(',') != std::string_view::npos)
        Add(line, Say::CommaInName, name);
    if (LooksLikeFormula(name))
        Add(line, Say::FormulaName, name);
}

bool PartNotes::SurvivesSave(float value)
{
    // Files repeat a handful of values millions of times: remember the answer
    // for recent ones, keyed by their bits.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Uses a direct-mapped cache: the top SaveCheckBits bits of the wrapped product pick the slot,
    // and a new value evicts the old one. The known flag tells an empty slot from a cached value
    // whose bits are 0.
    SaveCheck &slot = saveChecks_[(bits * 0x9E3779B1u) >> (32 - SaveCheckBits)];
    if (slot.known && slot.bits == bits)
        return slot.survives;
    char text[MaxValueTextLength];
    const char *end = FormatValue(text, value);
    float back = 0.0f;
    // A value survives when the text a save writes parses back to exactly the same float.
    const bool survives = TryTextToValue(std::string_view(text, static_cast<std::size_t>(end - text)), back)
                          && back == value;
    slot = SaveCheck{bits, true, survives};
    return survives;
}

void PartNotes::StoredOtherwise(std::uint64_t line, std::string_view text, float value)
{
    if (!SurvivesSave(value))
        Add(line, Say::Rounded, text, 0, {}, value);
}

NoteTeller::NoteTeller(ReadListener &listener, const NotesShared &shared,
                       const std::vector<std::uint32_t> &firstSections, const std::vector<std::uint64_t> &linesBefore)
    : listener_(listener), shared_(shared), firstSections_(firstSections), linesBefore_(linesBefore)
{
}

std::uint64_t NoteTeller::HeaderLine(std::uint32_t s) const
{
    // Finds the last part whose first section is at most s. With firstSections_ {0, 500, 900} and
    // s = 600, upper_bound stops at 900, so part 1 is chosen and the result is linesBefore_[1] +
    // headerLine[600].
    const auto part = std::upper_bound(firstSections_.begin(), firstSections_.end(), s) - firstSections_.begin() - 1;
    return linesBefore_[static_cast<std::size_t>(part)] + shared_.headerLine[s];
}

void NoteTeller::Tell(std::size_t k, const std::vector<Note> &notes)
{
    using K = FindingKind;
    using E = FindingEffect;
    // Note lines are part-relative; adding the lines before part k makes them file lines.
    const std::uint64_t before = linesBefore_[k];
    Finding f;
    for (const Note &note : notes) {
        f.line = before + note.line;
        f.relatedLine = 0;
        // mentioned is a line only for RateAgain, EventAgain and GroupAgain. For NotAHeader,
        // DuplicateName and CaseDuplicate it is a group index, which HeaderLine turns into that
        // group's header line.
        const std::uint64_t mentioned = before + note.mentioned;
        f.group = note.group;
        f.event = note.event;
        f.towards = note.towards;
        // f is reused across notes. Each case sets kind, effect and message, and because
        // relatedLine is reset above, only the cases that set it carry one.
        auto set = [&f](K kind, E effect, FindingMessage message) {
            f.kind = kind;
            f.effect = effect;
            f.message = std::move(message.text);
            f.quotes = message.quotes;
        };
        switch (note.say) {
        case Say::MarkAtStart:
            set(K::ByteOrderMark, E::Note, Message({"UTF-8 byte order mark at the start of the file: skipped (a save does not write it)"}));
            break;
        case Say::MarkInLine:
            set(K::ByteOrderMark, E::Note, Message({"UTF-8 byte order mark inside the file: it is part of this line"}));
            break;
        case Say::BeforeFirstSection:
            set(K::BeforeFirstSection, E::Ignored, Message({"line above the first [RepChangeEffects] section: ignored"}));
            break;
        case Say::NotAHeader:
            set(K::NotAHeader, E::Ignored,
                Message({Quote(note.text), " is no [RepChangeEffects] header: the line is ignored, and the lines below "
                        "it still belong to the section of ", LineText(HeaderLine(static_cast<std::uint32_t>(note.mentioned))).Piece()}));
            break;
        case Say::EqualsFirst:
            set(K::NotAnEntry, E::Ignored, Message({"line begins with '=': ignored"}));
            break;
        case Say::NoEquals:
            set(K::NotAnEntry, E::Ignored, Message({"no '=' in ", Quote(note.text), ": the line is ignored"}));
            break;
        case Say::RateWithoutComma:
            set(K::NoComma, E::Ignored, Message({"empathy_rate ", Quote(note.text), " has no comma between group name and number: the line is ignored"}));
            break;
        case Say::RateWithoutCommaToUnnamed:
            set(K::NoComma, E::Dropped, Message({"empathy_rate ", Quote(note.text), " has no comma between group name and number: it is read as a rate towards the "
                                                  "unnamed groups, which a save drops"}));
            break;
        case Say::UnknownGroup:
            set(K::UnknownGroup, E::Ignored, Message({"empathy_rate towards ", Quote(note.text), ": no group bears that name, the line is ignored (a save drops it)"}));
            break;
        case Say::UnnamedTarget:
            set(K::UnnamedTarget, E::Dropped, Message({"empathy_rate with an empty group name: stored for the unnamed groups, which a save drops"}));
            break;
        case Say::SelfRate:
            set(K::SelfRate, E::Dropped, Message({Quote(note.text), " rates itself: a save drops a group's rate towards itself"}));
            break;
        case Say::RateAgain:
            set(K::Override, E::Overridden, Message({"empathy_rate towards ", Quote(note.text), " again: overrides ", LineText(mentioned).Piece()}));
            f.relatedLine = mentioned;
            break;
        case Say::EventAgain:
            set(K::Override, E::Overridden, Message({"event ", note.text, " again: overrides ", LineText(mentioned).Piece()}));
            f.relatedLine = mentioned;
            break;
        case Say::EventWithoutComma:
            set(K::NoComma, E::Ignored, Message({"event ", Quote(note.text), " has no comma between event name and number: the line is ignored"}));
            break;
        case Say::UnknownEvent:
            set(K::UnknownEvent, E::Ignored, Message({"unknown event ", Quote(note.text), ": the line is ignored"}));
            break;
        case Say::UnknownKey:
            set(K::UnknownKey, E::Ignored, Message({"unknown key ", Quote(note.text), ": the line is ignored"}));
            break;
        case Say::GroupAgain:
            set(K::Override, E::Overridden, Message({"second group line: ", Quote(note.text), " overrides the name ", Quote(note.other), " of ", LineText(mentioned).Piece()}));
            f.relatedLine = mentioned;
            break;
        case Say::Rounded:
            set(K::Rounded, E::Note, Message({Quote(note.text), " is more precise than a save keeps: it is saved as ", ValueToText(note.value)}));
            break;
        case Say::UnnamedSection:
            set(K::UnnamedSection, E::Dropped, Message({"section without a group name: a save drops it with all its values"}));
            break;
        case Say::DuplicateName:
            f.relatedLine = HeaderLine(static_cast<std::uint32_t>(note.mentioned));
            set(K::DuplicateName, E::Note, Message({"group ", Quote(note.text), " also names the section of ", LineText(f.relatedLine).Piece(), ": rate lines towards it set both groups, and a save does not keep them apart"}));
            break;
        case Say::CaseDuplicate:
            f.relatedLine = HeaderLine(static_cast<std::uint32_t>(note.mentioned));
            set(K::CaseDuplicate, E::Note, Message({"group ", Quote(note.text), " differs only in case from group ", Quote(note.other), " of ", LineText(f.relatedLine).Piece(), ": rate lines tell the two apart, a person hardly does"}));
            break;
        case Say::CommaInName:
            set(K::CommaInName, E::Dropped, Message({"group name ", Quote(note.text), " holds a comma: no empathy_rate line can name it, so a save loses the rates towards it"}));
            break;
        case Say::FormulaName:
            set(K::FormulaName, E::Note, Message({"group name ", Quote(note.text), " begins like a spreadsheet formula: export-csv writes it with a "
                                                  "leading ' so that a spreadsheet shows it as text"}));
            break;
        }
        listener_.Noticed(f);
    }
}

void NoteTeller::Finish(NotesShared &shared)
{
    if (shared.rateLines.empty())
        return;
    // rateLines holds one row of groups entries per section. Rows of sections in part k hold lines
    // relative to that part. The loop starts at part 1, so the rows of part 0 stay as they are;
    // zero entries stay zero, meaning no line.
    const std::size_t groups = shared.headerLine.size();
    const std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t k = 1; k < firstSections_.size(); ++k) {
        const std::size_t end = k + 1 < firstSections_.size() ? firstSections_[k + 1] : groups;
        for (std::size_t i = std::size_t{firstSections_[k]} * groups; i < end * groups; ++i) {
            if (shared.rateLines[i] != 0)
                shared.rateLines[i] = static_cast<std::uint32_t>(std::min(most, linesBefore_[k] + shared.rateLines[i]));
        }
    }
    // The matrix is moved out to the listener, so shared.rateLines is not used afterwards.
    listener_.RateLines(std::move(shared.rateLines));
}

} // namespace varnoleth
