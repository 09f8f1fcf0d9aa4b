#pragma once
// The text of one group's section in the program's layout, made the same way
// by the writer and by a load that saves each run of sections as soon as it
// is read (EmpathyFile.h, NormalizeEmpathyFile).

#include "files/PieceWriter.h"
#include "table/GroupTable.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace varnoleth {

// What the sections are made from: every group's name (the empty name: an
// unnamed group, which gets no section and no rate line), the named groups
// in index order, and the start of each rate line towards one of them, built
// once per group. The names must outlive it.
struct SectionParts {
    explicit SectionParts(std::vector<std::string_view> groupNames);
    explicit SectionParts(const GroupTable &table);

    // The start of a rate line towards named group j: "empathy_rate = NAME, ".
    std::string_view RatePrefix(std::uint32_t j) const
    {
        return std::string_view(prefixes.data() + prefixStart[j], prefixSize[j]);
    }
    // Bytes that may be copied from a prefix's start whatever its length:
    // the prefixes stand side by side, followed by this many spare bytes.
    static constexpr std::size_t PrefixCopy = 32;

    std::vector<std::string_view> names;
    std::vector<std::uint32_t> named;
    std::string prefixes;
    std::vector<std::size_t> prefixStart, prefixSize;
    std::uint64_t lineBytes = 0; // about the bytes of one section's rate lines
};

// Files repeat a handful of values millions of times (0, 0.05, -0.4…): the
// texts of recent values are kept by their bits, so that each is made once.
// Where values rarely repeat, the look-up costs more than it saves: after a
// first sample, it steps aside. One per thread.
class ValueTexts {
public:
    // Writes the text of value at out, which has room for MaxValueTextLength
    // bytes; returns the end.
    char *Put(char *out, float value)
    {
        if (bypass_)
            return FormatValue(out, value);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Entry &slot = slots_[(bits * 0x9E3779B1u) >> (32 - SlotBits)];
        if (slot.length != 0 && slot.bits == bits) {
            ++hits_;
            std::memcpy(out, slot.text, sizeof slot.text);
            return out + slot.length;
        }
        char *end = FormatValue(out, value);
        slot.bits = bits;
        slot.length = static_cast<std::uint8_t>(end - out);
        std::memcpy(slot.text, out, slot.length);
        if (++misses_ == Sample)
            bypass_ = hits_ < Sample;
        return end;
    }

private:
    static constexpr int SlotBits = 8;
    static constexpr std::uint32_t Sample = 4096;
    struct Entry {
        std::uint32_t bits = 0;
        std::uint8_t length = 0; // 0: empty
        char text[MaxValueTextLength];
    };
    Entry slots_[std::size_t{1} << SlotBits];
    std::uint32_t hits_ = 0;
    std::uint32_t misses_ = 0;
    bool bypass_ = false;
};

// The section of group i (a named one), whose values group holds: the
// header, the name, the four event values and a rate towards every other
// named group. CR LF ends every line.
void WriteSection(const TGroup &group, std::uint32_t i, const SectionParts &parts, PieceWriter &out,
                  ValueTexts &values);

// The length of the section of named group i at the start of text where it
// is byte for byte what WriteSection makes of the values its lines hold,
// every value in the written form (IsWrittenForm); 0 where it is not. Read
// and written again, such a section would come out as it stands.
std::size_t WrittenSectionLength(std::string_view text, std::uint32_t i, const SectionParts &parts);

} // namespace varnoleth
