#pragma once
// The reader's notes for a listener: what each line does that a modder would
// not expect, worked out only while a listener is present. The reader calls
// these in file order during its walk over the values; the groups and their
// names are known by then.

#include "table/GroupTable.h"
#include "LineParts.h"
#include "ReadFindings.h"
#include "table/ValueKinds.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnoleth {

// A finding's message and where it quotes the file.
struct FindingMessage {
    std::string text;
    QuoteMarks quotes;
};

class FindingNotes {
public:
    static constexpr bool active = true;

    explicit FindingNotes(ReadListener &listener) : listener_(listener) {}

    // Before the first line; markSkipped: a byte order mark began the file.
    void Start(const GroupTable &table, bool markSkipped);
    // Every non-empty line, before anything else about it.
    void Line(std::uint64_t line, const LineParts &parts);
    // A section header; section is its group's index.
    void Section(std::uint64_t line, std::uint32_t section);
    // A line that is no entry, or any line above the first section.
    void Ignored(std::uint64_t line, const LineParts &parts, bool inSection);
    // An empathy_rate line; target is the first group of its name, or NoTarget.
    void Rate(std::uint64_t line, const LineParts &parts, std::uint32_t target);
    void RateStored(std::uint64_t line, std::uint32_t target);
    // An event line with a known event name.
    void Event(std::uint64_t line, std::string_view event);
    // An event line whose name is none of the four.
    void NoEvent(std::uint64_t line, const LineParts &parts);
    // An entry whose key is neither event nor empathy_rate.
    void OtherKey(std::uint64_t line, const LineParts &parts);
    // A number stored from its text; tells when a save writes it otherwise.
    void Stored(std::uint64_t line, std::string_view text, float value);

    static constexpr std::uint32_t NoTarget = 0xFFFFFFFFu;

private:
    void Tell(std::uint64_t line, FindingKind kind, FindingEffect effect, FindingMessage message,
              std::uint64_t relatedLine = 0);
    // True when the six-decimal text of value reads back to value.
    bool SurvivesSave(float value);

    ReadListener &listener_;
    const GroupTable *table_ = nullptr;
    std::uint32_t section_ = NoTarget;
    bool anyUnnamed_ = false;
    // Per group: the first group bearing its name, and its header's line.
    std::vector<std::uint32_t> firstOfName_;
    std::vector<std::uint64_t> headerLine_;
    // In the current section: the line that set each event, the group line, and
    // for each rate target (by the first group of its name) its line.
    std::array<std::uint64_t, EventKindCount> eventLine_{};
    std::uint64_t groupLine_ = 0;
    std::string groupValue_;
    bool nameTold_ = false; // what is wrong with the section's name has been told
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

} // namespace varnoleth
