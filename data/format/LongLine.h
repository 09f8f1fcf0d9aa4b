#pragma once
// A line longer than a file block, taken apart piece by piece as it is read,
// so that no line is ever held whole. The reader needs little of any line: the
// first ';', '=' and ',' give it its shape, a key or an event name that is
// longer than a few bytes is none the reader knows, and a message shows at most
// the first 60 bytes of a text. Only three parts may be needed whole: a group
// name while the sections are named, the group name of a rate line (up to the
// longest name a group bears) and the number of a line that stores one.

#include "LineParts.h"

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

namespace varnoleth {

// How much of a long line the walk over it needs.
struct PartNeeds {
    // A "group" line's value whole: it names the section.
    bool groupValue = false;
    // A rate line's value whole as long as no comma has come: without one it
    // is the number of a rate towards the unnamed groups.
    bool rateValue = false;
    // Bytes of a rate line's group name worth keeping: a longer name is no group's.
    std::size_t rateName = 0;
};

// The stripped text of a run of bytes given in pieces, of which only the
// first `limit` bytes are kept. Blanks (bytes up to 32) at either end are not
// part of it; blanks inside are.
class KeptText {
public:
    static constexpr std::size_t Whole = std::numeric_limits<std::size_t>::max();

    // room: how long the text can be at most (the bytes left in the file), so
    // that a long text is given its room once instead of growing by copies.
    void Start(std::size_t limit, std::uint64_t room = 0);
    // Keeps no more than limit bytes from now on (never more than before).
    void Limit(std::size_t limit);
    void Add(const char *b, const char *e);
    // The kept text: all of it, or its first `limit` bytes when Cut().
    std::string_view View() const noexcept { return std::string_view(text_.data(), committed_); }
    // The text is longer than its limit.
    bool Cut() const noexcept { return cut_; }
    // Moves the text out, when it is whole (not Cut), into to.
    bool TakeWhole(std::string &to);

private:
    std::string text_;          // the kept bytes, blanks at the end included
    std::size_t committed_ = 0; // up to the last byte that is no blank
    std::size_t limit_ = 0;
    std::uint64_t room_ = 0;
    bool started_ = false;
    bool cut_ = false;
};

// Takes apart one long line given in pieces without its line break, giving
// the same parts as Parse, cut where nothing can depend on the rest.
class LongLineParts {
public:
    // Bytes kept of a part that is only shown or compared with short words.
    static constexpr std::size_t Shown = 64;

    // room: the bytes left in the file from the start of the line on.
    void Start(const PartNeeds &needs, std::uint64_t room);
    void Add(const char *b, const char *e);
    // The parts, valid until the next Start.
    void Finish(LineParts &parts) const;
    // Moves the value out when it was kept whole (a group name), instead of
    // copying what may be most of the file.
    bool TakeValue(std::string &to) { return value_.TakeWhole(to); }
    // Moves the number out when it was kept whole, for an error that quotes it.
    bool TakeNumber(std::string &to) { return (comma_ ? number_ : value_).TakeWhole(to); }

private:
    enum class Phase { Key, Name, Number, Comment };
    void KeyDone();
    void CommaDone();
    // Adds [b, e) up to the first ';' or mark to parts; where mark stands, or
    // nullptr when the piece ended first or a comment began.
    const char *AddUntil(const char *b, const char *e, char mark, std::initializer_list<KeptText *> parts);

    PartNeeds needs_;
    std::uint64_t room_ = 0;
    Phase phase_ = Phase::Key;
    bool equals_ = false;
    bool comma_ = false;
    bool rateKey_ = false;
    KeptText line_, key_, value_, name_, number_;
};

} // namespace varnoleth
