#include "LongLine.h"

#include "table/ValueKinds.h"

#include <algorithm>

namespace varnoleth {

namespace {

// The first byte a or b in [p, end), or end.
const char *FindEither(const char *p, const char *end, char a, char b) noexcept
{
    const char *first = FindByte(p, end, a);
    return FindByte(p, first, b);
}

} // namespace

void KeptText::Start(std::size_t limit, std::uint64_t room)
{
    if (text_.capacity() > (std::size_t{1} << 16))
        std::string().swap(text_); // what a long text took goes back
    text_.clear();
    committed_ = 0;
    limit_ = limit;
    room_ = room;
    started_ = false;
    cut_ = false;
}

void KeptText::Limit(std::size_t limit)
{
    if (limit >= limit_)
        return;
    limit_ = limit;
    if (committed_ > limit) {
        committed_ = limit;
        cut_ = true;
    }
    if (text_.size() > limit) {
        // Blanks dropped here were real: any byte that is no blank now cuts.
        text_.resize(limit);
        text_.shrink_to_fit();
    }
}

void KeptText::Add(const char *b, const char *e)
{
    if (cut_)
        return;
    if (!started_) {
        while (b < e && IsBlank(*b))
            ++b;
        if (b == e)
            return;
        started_ = true;
    }
    const std::size_t room = limit_ - text_.size();
    const char *stop = b + std::min(room, static_cast<std::size_t>(e - b));
    if (stop > b) {
        const std::size_t before = text_.size();
        const std::size_t needed = before + static_cast<std::size_t>(stop - b);
        // Room for the rest of the file at once (its pages are taken only as
        // they fill), where that is not more than the system may refuse; and
        // a little more, so that an error quoting the text (with its file and
        // line) is made of it in place instead of a copy.
        constexpr std::uint64_t MostRoom = std::uint64_t{1} << 30;
        constexpr std::size_t MessageRoom = 8192;
        if (needed > text_.capacity() && needed > (std::size_t{1} << 20) && room_ > needed && room_ <= MostRoom)
            text_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(room_, limit_)) + MessageRoom);
        text_.append(b, stop);
        for (std::size_t i = text_.size(); i > before; --i) {
            if (!IsBlank(text_[i - 1])) {
                committed_ = i;
                break;
            }
        }
    }
    // Full: blanks may still follow, anything else makes the text longer than its limit.
    for (const char *p = stop; p < e; ++p) {
        if (!IsBlank(*p)) {
            committed_ = text_.size();
            cut_ = true;
            return;
        }
    }
}

bool KeptText::TakeWhole(std::string &to)
{
    if (cut_)
        return false;
    text_.resize(committed_);
    to = std::move(text_);
    text_.clear();
    committed_ = 0;
    return true;
}

void LongLineParts::Start(const PartNeeds &needs, std::uint64_t room)
{
    needs_ = needs;
    room_ = room;
    phase_ = Phase::Key;
    equals_ = comma_ = rateKey_ = false;
    line_.Start(Shown);
    key_.Start(Shown);
    value_.Start(Shown);
    name_.Start(Shown);
    number_.Start(Shown);
}

void LongLineParts::KeyDone()
{
    equals_ = true;
    const std::string_view key = key_.Cut() ? std::string_view() : key_.View();
    if (key == "group" && needs_.groupValue)
        value_.Start(KeptText::Whole, room_);
    rateKey_ = key == "empathy_rate";
    if (rateKey_) {
        if (needs_.rateValue)
            value_.Start(KeptText::Whole, room_);
        name_.Start(std::max(Shown, needs_.rateName));
    }
}

void LongLineParts::CommaDone()
{
    comma_ = true;
    if (rateKey_)
        value_.Limit(Shown); // no longer the number, only shown from here on
    const std::string_view key = key_.Cut() ? std::string_view() : key_.View();
    const bool stores = rateKey_ ? !name_.Cut() : key == "event" && EventFieldByName(name_.View()) != nullptr;
    if (stores)
        number_.Start(KeptText::Whole, room_);
}

const char *LongLineParts::AddUntil(const char *b, const char *e, char mark, std::initializer_list<KeptText *> parts)
{
    const char *q = FindEither(b, e, ';', mark);
    for (KeptText *part : parts)
        part->Add(b, q);
    if (q == e)
        return nullptr;
    if (*q == ';') {
        phase_ = Phase::Comment;
        return nullptr;
    }
    return q;
}

void LongLineParts::Add(const char *b, const char *e)
{
    while (b < e) {
        switch (phase_) {
        case Phase::Comment:
            return;
        case Phase::Key: {
            const char *q = AddUntil(b, e, '=', {&line_, &key_});
            if (q == nullptr)
                return;
            line_.Add(q, q + 1);
            KeyDone();
            phase_ = Phase::Name;
            b = q + 1;
            break;
        }
        case Phase::Name: {
            const char *q = AddUntil(b, e, ',', {&line_, &value_, &name_});
            if (q == nullptr)
                return;
            line_.Add(q, q + 1);
            value_.Add(q, q + 1);
            CommaDone();
            phase_ = Phase::Number;
            b = q + 1;
            break;
        }
        case Phase::Number:
            AddUntil(b, e, ';', {&line_, &value_, &number_});
            return;
        }
    }
}

void LongLineParts::Finish(LineParts &parts) const
{
    parts.line = line_.View();
    parts.entry = equals_ && !key_.View().empty();
    if (!parts.entry)
        return;
    parts.key = key_.View();
    parts.value = value_.View();
    parts.comma = comma_;
    parts.name = comma_ ? name_.View() : std::string_view();
    parts.number = comma_ ? number_.View() : value_.View();
}

} // namespace varnoleth
