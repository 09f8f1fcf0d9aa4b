#pragma once
// Every group of a file by name, built once before the values are read, so
// that a rate line costs one look-up instead of a comparison with every
// group. Each group also knows the first group of its name and the next one
// bearing it, so a name shared by several groups reaches them all in
// ascending order. Read-only once built: the parts of a load share it.

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

namespace varnoleth {

// Whether a and b, both n bytes with sizeof(Word) <= n <= 2 * sizeof(Word),
// are the same: their first and their last word, which overlap where n is
// less than two words.
template <typename Word>
bool SameEnds(const char *a, const char *b, std::size_t n) noexcept
{
    Word a1, b1, a2, b2;
    std::memcpy(&a1, a, sizeof(Word));
    std::memcpy(&b1, b, sizeof(Word));
    std::memcpy(&a2, a + n - sizeof(Word), sizeof(Word));
    std::memcpy(&b2, b + n - sizeof(Word), sizeof(Word));
    return ((a1 ^ b1) | (a2 ^ b2)) == 0;
}

// Whether two names are the same bytes. Names are short: from 4 to 16 bytes
// two overlapping words each are compared in place of a call.
inline bool SameName(std::string_view a, std::string_view b) noexcept
{
    const std::size_t n = a.size();
    if (n != b.size())
        return false;
    if (n >= 8 && n <= 16)
        return SameEnds<std::uint64_t>(a.data(), b.data(), n);
    if (n >= 4 && n < 8)
        return SameEnds<std::uint32_t>(a.data(), b.data(), n);
    return a == b;
}

class NameIndex {
public:
    static constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();

    // names: the groups' names, by index; they must outlive the index.
    explicit NameIndex(const std::vector<std::string_view> &names)
        : names_(names), first_(names.size()), next_(names.size(), None)
    {
        std::size_t size = 16;
        while (size < 2 * names.size())
            size *= 2;
        mask_ = size - 1;
        slots_.assign(size, None);
        std::vector<std::uint32_t> last(names.size(), None); // per first group: the last one of its name so far
        for (std::uint32_t j = 0; j < names.size(); ++j) {
            std::uint32_t &slot = slots_[SlotOf(names[j])];
            if (slot == None)
                slot = j;
            first_[j] = slot;
            if (last[slot] != None)
                next_[last[slot]] = j;
            last[slot] = j;
        }
    }

    // The first group of that name, or None.
    std::uint32_t First(std::string_view name) const { return slots_[SlotOf(name)]; }
    // The next group bearing the name of group j, or None.
    std::uint32_t Next(std::uint32_t j) const { return next_[j]; }
    // The first group bearing the name of group j (j itself when it is the first).
    std::uint32_t FirstOfName(std::uint32_t j) const { return first_[j]; }
    std::string_view Name(std::uint32_t j) const { return names_[j]; }

private:
    // An open hash table of group indices in one array: the slot holding the
    // first group of that name, or the empty one where it would go.
    std::size_t SlotOf(std::string_view name) const
    {
        for (std::size_t i = std::hash<std::string_view>()(name) & mask_;; i = (i + 1) & mask_) {
            const std::uint32_t slot = slots_[i];
            if (slot == None || SameName(names_[slot], name))
                return i;
        }
    }

    const std::vector<std::string_view> &names_;
    std::vector<std::uint32_t> first_;
    std::vector<std::uint32_t> next_;
    std::vector<std::uint32_t> slots_;
    std::size_t mask_ = 0;
};

} // namespace varnoleth
