#include "FindingNotes.h"

#include "LineScan.h"
#include "numbers/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace varnoleth {

namespace {

// A text from the file in double quotes, cut after 60 bytes, control bytes
// shown as '?', so that a binary line cannot upset a terminal. Made on the
// stack: a message is put together from its pieces with one allocation.
class Quoted {
public:
    explicit Quoted(std::string_view text)
    {
        constexpr std::size_t Longest = 60;
        const std::size_t shown = std::min(text.size(), Longest);
        text_[size_++] = '"';
        for (std::size_t i = 0; i < shown; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            text_[size_++] = (c < 32 || c == 127) ? '?' : static_cast<char>(c);
        }
        if (text.size() > Longest) {
            std::memcpy(text_ + size_, "...", 3);
            size_ += 3;
        }
        text_[size_++] = '"';
    }
    operator std::string_view() const noexcept { return std::string_view(text_, size_); }

private:
    char text_[65];
    std::size_t size_ = 0;
};

// "line 12", made on the stack.
class LineText {
public:
    explicit LineText(std::uint64_t line)
    {
        std::memcpy(text_, "line ", 5);
        size_ = static_cast<std::size_t>(std::to_chars(text_ + 5, text_ + sizeof text_, line).ptr - text_);
    }
    operator std::string_view() const noexcept { return std::string_view(text_, size_); }

private:
    char text_[32];
    std::size_t size_ = 0;
};

std::string Message(std::initializer_list<std::string_view> pieces)
{
    std::size_t size = 0;
    for (std::string_view piece : pieces)
        size += piece.size();
    std::string message;
    message.reserve(size);
    for (std::string_view piece : pieces)
        message.append(piece);
    return message;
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
    notes_.push_back(Note{line, mentioned, text, other, value, say});
}

void PartNotes::Start(bool markSkipped)
{
    if (markSkipped)
        Add(1, Say::MarkAtStart);
}

void PartNotes::Section(std::uint64_t line, std::uint32_t section)
{
    section_ = section;
    shared_.headerLine[section] = line;
    eventLine_.fill(0);
    groupLine_ = 0;
    const std::string_view name = shared_.names.Name(section);
    if (name.empty()) {
        Add(line, Say::UnnamedSection);
        return;
    }
    const std::uint32_t first = shared_.names.FirstOfName(section);
    if (first != section)
        Add(line, Say::DuplicateName, name, first);
    if (name.find(',') != std::string_view::npos)
        Add(line, Say::CommaInName, name);
}

void PartNotes::Ignored(std::uint64_t line, const LineParts &parts, bool inSection)
{
    std::string_view text = parts.line;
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
    if (target == shared_.names.FirstOfName(section_)) // the section's own name
        Add(line, Say::SelfRate, parts.name);
    if (rateSection_[target] == section_)
        Add(line, Say::RateAgain, parts.name, rateLine_[target]);
    rateSection_[target] = section_;
    rateLine_[target] = line;
}


void PartNotes::Event(std::uint64_t line, std::string_view event)
{
    const std::size_t slot = EventSlot(event);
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
    if (groupLine_ != 0)
        Add(line, Say::GroupAgain, parts.value, groupLine_, groupValue_);
    groupLine_ = line;
    groupValue_ = parts.value;
}

bool PartNotes::SurvivesSave(float value)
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
    const auto part = std::upper_bound(firstSections_.begin(), firstSections_.end(), s) - firstSections_.begin() - 1;
    return linesBefore_[static_cast<std::size_t>(part)] + shared_.headerLine[s];
}

void NoteTeller::Tell(std::size_t k, const std::vector<Note> &notes)
{
    using K = FindingKind;
    using E = FindingEffect;
    const std::uint64_t before = linesBefore_[k];
    Finding f;
    for (const Note &note : notes) {
        f.line = before + note.line;
        f.relatedLine = 0;
        const std::uint64_t mentioned = before + note.mentioned;
        auto set = [&f](K kind, E effect, std::string message) {
            f.kind = kind;
            f.effect = effect;
            f.message = std::move(message);
        };
        switch (note.say) {
        case Say::MarkAtStart:
            set(K::ByteOrderMark, E::Note, "UTF-8 byte order mark at the start of the file: skipped (a save does not write it)");
            break;
        case Say::MarkInLine:
            set(K::ByteOrderMark, E::Note, "UTF-8 byte order mark inside the file: it is part of this line");
            break;
        case Say::BeforeFirstSection:
            set(K::BeforeFirstSection, E::Ignored, "line above the first [RepChangeEffects] section: ignored");
            break;
        case Say::NotAHeader:
            set(K::NotAHeader, E::Ignored,
                Message({Quoted(note.text), " is no [RepChangeEffects] header: the line is ignored, and the lines below "
                        "it still belong to the section of ", LineText(HeaderLine(static_cast<std::uint32_t>(note.mentioned)))}));
            break;
        case Say::EqualsFirst:
            set(K::NotAnEntry, E::Ignored, "line begins with '=': ignored");
            break;
        case Say::NoEquals:
            set(K::NotAnEntry, E::Ignored, Message({"no '=' in ", Quoted(note.text), ": the line is ignored"}));
            break;
        case Say::RateWithoutComma:
            set(K::NoComma, E::Ignored, Message({"empathy_rate ", Quoted(note.text), " has no comma between group name and number: the line is ignored"}));
            break;
        case Say::RateWithoutCommaToUnnamed:
            set(K::NoComma, E::Dropped, Message({"empathy_rate ", Quoted(note.text), " has no comma between group name and number: it is read as a rate towards the "
                                                  "unnamed groups, which a save drops"}));
            break;
        case Say::UnknownGroup:
            set(K::UnknownGroup, E::Ignored, Message({"empathy_rate towards ", Quoted(note.text), ": no group bears that name, the line is ignored (a save drops it)"}));
            break;
        case Say::UnnamedTarget:
            set(K::UnnamedTarget, E::Dropped, "empathy_rate with an empty group name: stored for the unnamed groups, which a save drops");
            break;
        case Say::SelfRate:
            set(K::SelfRate, E::Dropped, Message({Quoted(note.text), " rates itself: a save drops a group's rate towards itself"}));
            break;
        case Say::RateAgain:
            set(K::Override, E::Overridden, Message({"empathy_rate towards ", Quoted(note.text), " again: overrides ", LineText(mentioned)}));
            f.relatedLine = mentioned;
            break;
        case Say::EventAgain:
            set(K::Override, E::Overridden, Message({"event ", note.text, " again: overrides ", LineText(mentioned)}));
            f.relatedLine = mentioned;
            break;
        case Say::EventWithoutComma:
            set(K::NoComma, E::Ignored, Message({"event ", Quoted(note.text), " has no comma between event name and number: the line is ignored"}));
            break;
        case Say::UnknownEvent:
            set(K::UnknownEvent, E::Ignored, Message({"unknown event ", Quoted(note.text), ": the line is ignored"}));
            break;
        case Say::UnknownKey:
            set(K::UnknownKey, E::Ignored, Message({"unknown key ", Quoted(note.text), ": the line is ignored"}));
            break;
        case Say::GroupAgain:
            set(K::Override, E::Overridden, Message({"second group line: ", Quoted(note.text), " overrides the name ", Quoted(note.other), " of ", LineText(mentioned)}));
            f.relatedLine = mentioned;
            break;
        case Say::Rounded:
            set(K::Rounded, E::Note, Message({Quoted(note.text), " is more precise than a save keeps: it is saved as ", ValueToText(note.value)}));
            break;
        case Say::UnnamedSection:
            set(K::UnnamedSection, E::Dropped, "section without a group name: a save drops it with all its values");
            break;
        case Say::DuplicateName:
            f.relatedLine = HeaderLine(static_cast<std::uint32_t>(note.mentioned));
            set(K::DuplicateName, E::Note, Message({"group ", Quoted(note.text), " also names the section of ", LineText(f.relatedLine), ": rate lines towards it set both groups, and a save does not keep them apart"}));
            break;
        case Say::CommaInName:
            set(K::CommaInName, E::Dropped, Message({"group name ", Quoted(note.text), " holds a comma: no empathy_rate line can name it, so a save loses the rates towards it"}));
            break;
        }
        listener_.Noticed(f);
    }
}

void NoteTeller::Finish(NotesShared &shared)
{
    if (shared.rateLines.empty())
        return;
    const std::size_t groups = shared.headerLine.size();
    const std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t k = 1; k < firstSections_.size(); ++k) {
        const std::size_t end = k + 1 < firstSections_.size() ? firstSections_[k + 1] : groups;
        for (std::size_t i = std::size_t{firstSections_[k]} * groups; i < end * groups; ++i) {
            if (shared.rateLines[i] != 0)
                shared.rateLines[i] = static_cast<std::uint32_t>(std::min(most, linesBefore_[k] + shared.rateLines[i]));
        }
    }
    listener_.RateLines(std::move(shared.rateLines));
}

} // namespace varnoleth
