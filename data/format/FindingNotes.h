#pragma once
// The reader's notes for a listener: what each line does that a modder would
// not expect, worked out only while a listener is present.
//
// A load reads its sections in parts, each on its own thread, and a listener
// must hear every finding in file order on the calling thread. So each part
// notes its findings apart (PartNotes) and compactly: a note is a message
// kind, its lines counted within the part, and the texts it quotes as views
// into the file held in memory, so that noting costs no allocation. The
// calling thread turns each part's notes into findings, with their messages
// and lines counted from the start of the file, part after part
// (NoteTeller): the listener hears exactly what a load in one part tells.

#include "LineParts.h"
#include "LineScan.h"
#include "NameIndex.h"
#include "ReadFindings.h"
#include "table/ValueKinds.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace varnoleth {

// Which message a note gives.
enum class Say : std::uint8_t {
    MarkAtStart, MarkInLine, BeforeFirstSection, NotAHeader, EqualsFirst, NoEquals, RateWithoutComma,
    RateWithoutCommaToUnnamed, UnknownGroup, UnnamedTarget, SelfRate, RateAgain, EventAgain, EventWithoutComma,
    UnknownEvent, UnknownKey, GroupAgain, Rounded, UnnamedSection, DuplicateName, CaseDuplicate, CommaInName,
    FormulaName,
};

struct Note {
    std::uint64_t line = 0;      // counted within the part
    std::uint64_t mentioned = 0; // the line it refers to, within the part; a section for NotAHeader, DuplicateName,
                                 // CaseDuplicate
    std::string_view text, other; // what it quotes: views into the file or its names
    float value = 0.0f;           // a rounded number
    Say say = Say::NoEquals;
    // Where in the table (as Finding has them): the section's group, and the
    // event or rate target the line sets.
    int event = -1;
    std::uint32_t group = NoFindingGroup;
    std::uint32_t towards = NoFindingGroup;
};

// What the notes of every part share.
struct NotesShared {
    NotesShared(const NameIndex &index, std::uint32_t groups);
    const NameIndex &names;
    // Per group: the first group before it whose name differs from its own
    // only in case, or NameIndex::None.
    std::vector<std::uint32_t> caseTwinOf;
    // Each section's header line, counted within its part; written by that part only.
    std::vector<std::uint64_t> headerLine;
    // When the listener wants them: per group and target, the line within its
    // part that set the rate last; each part writes its own sections' rows.
    std::vector<std::uint32_t> rateLines;
};

// The notes of one part, taken line by line as the reader walks it.
class PartNotes {
public:
    static constexpr bool active = true;
    static constexpr std::uint32_t NoTarget = NameIndex::None;

    // limit: how many notes the part may hold before it stops to have them told.
    PartNotes(NotesShared &shared, std::size_t limit);

    // Before the first line; markSkipped: a byte order mark began the file.
    void Start(bool markSkipped);
    // Every non-empty line, before anything else about it.
    void Line(std::uint64_t line, const LineParts &parts)
    {
        placeLine_ = line;
        placeEvent_ = -1;
        placeTowards_ = NoTarget;
        if (StartsWithByteOrderMark(parts.line))
            Add(line, Say::MarkInLine);
    }
    // A section header; section is its group's index.
    void Section(std::uint64_t line, std::uint32_t section);
    // A line that is no entry, or any line above the first section.
    void Ignored(std::uint64_t line, const LineParts &parts, bool inSection);
    // An empathy_rate line; target is the first group of its name, or NoTarget.
    void Rate(std::uint64_t line, const LineParts &parts, std::uint32_t target);
    void RateStored(std::uint64_t line, std::uint32_t target)
    {
        if (!shared_.rateLines.empty()) {
            const std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
            shared_.rateLines[std::size_t{section_} * shared_.headerLine.size() + target] =
                static_cast<std::uint32_t>(std::min(line, most));
        }
    }
    // An event line with a known event name.
    void Event(std::uint64_t line, std::string_view event);
    // An event line whose name is none of the four.
    void NoEvent(std::uint64_t line, const LineParts &parts);
    // An entry whose key is neither event nor empathy_rate.
    void OtherKey(std::uint64_t line, const LineParts &parts);
    // A number stored from its text; noted when a save writes it otherwise.
    // Called for every number of a file: what nearly all of them are is told
    // here, by their text. plain: the conversion found the text a decimal of
    // at most six decimals whose whole part is below 4 (false: not known).
    void Stored(std::uint64_t line, std::string_view text, float value, bool plain)
    {
        if (!plain && !SurvivesSaveByItsText(text))
            StoredOtherwise(line, text, value);
    }

    // The part should stop until its notes are told.
    bool Full() const noexcept { return notes_.size() >= limit_; }
    std::vector<Note> &Notes() noexcept { return notes_; }

private:
    // True for a plain decimal of at most six decimals whose whole part is
    // below 4, as nearly every number of a file is ("-0.05", "0.123456"): a
    // save writes it back as it is. A single differs from such a decimal d by
    // less than 0.5e-6 (its unit in the last place is at most 2^-22 there), so
    // rounding the stored value to six decimals gives d again, and d reads
    // back to the same value, whatever its text looked like.
    static bool SurvivesSaveByItsText(std::string_view text) noexcept
    {
        std::size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        while (i < text.size() && text[i] == '0')
            ++i;
        if (i < text.size() && text[i] >= '1' && text[i] <= '3')
            ++i;
        if (i == text.size())
            return true; // a whole number below 4
        if (text[i++] != '.' || text.size() - i > 6)
            return false;
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
        }
        return true;
    }
    // A number whose text does not tell: writes and reads its value.
    void StoredOtherwise(std::uint64_t line, std::string_view text, float value);
    void Add(std::uint64_t line, Say say, std::string_view text = {}, std::uint64_t mentioned = 0,
             std::string_view other = {}, float value = 0.0f);
    // True when the six-decimal text of value reads back to value.
    bool SurvivesSave(float value);


    NotesShared &shared_;
    std::size_t limit_;
    std::vector<Note> notes_;
    std::uint32_t section_ = NoTarget;
    std::uint32_t ownFirst_ = NoTarget; // the first group of the section's name
    // In the current section: the line that set each event, the group line
    // and its value, and per rate target (the first group of its name) its line.
    std::array<std::uint64_t, EventKindCount> eventLine_{};
    std::uint64_t groupLine_ = 0;
    std::string_view groupValue_;
    bool nameTold_ = false; // what is wrong with the section's name has been told
    // The value the current line sets, for the notes about it.
    std::uint64_t placeLine_ = 0;
    int placeEvent_ = -1;
    std::uint32_t placeTowards_ = NoTarget;
    std::vector<std::uint64_t> rateLine_;
    std::vector<std::uint32_t> rateSection_;

    struct SaveCheck {
        std::uint32_t bits = 0;
        bool known = false;
        bool survives = false;
    };
    static constexpr int SaveCheckBits = 8;
    std::array<SaveCheck, std::size_t{1} << SaveCheckBits> saveChecks_{};
};

// Turns the notes of the parts, in file order, into findings for a listener.
class NoteTeller {
public:
    // firstSections: the first section of each part; linesBefore: for each
    // part whose lines are all counted, the lines of the file above it.
    NoteTeller(ReadListener &listener, const NotesShared &shared, const std::vector<std::uint32_t> &firstSections,
               const std::vector<std::uint64_t> &linesBefore);

    // Tells notes of part k; the lines of every part before it are counted.
    void Tell(std::size_t k, const std::vector<Note> &notes);
    // Every part is read: hands the listener the lines that set the rates,
    // counted from the start of the file, where it wants them.
    void Finish(NotesShared &shared);

private:
    // The line of the header of section s, counted from the start of the file.
    std::uint64_t HeaderLine(std::uint32_t s) const;

    ReadListener &listener_;
    const NotesShared &shared_;
    const std::vector<std::uint32_t> &firstSections_;
    const std::vector<std::uint64_t> &linesBefore_;
};

} // namespace varnoleth
