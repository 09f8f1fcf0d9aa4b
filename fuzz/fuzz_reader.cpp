// libFuzzer target for the empathy.ini reader, on arbitrary bytes.
//
// Checks that a load that fails leaves the table exactly as it was; that a
// listener changes nothing of a load and hears its findings in line order; and
// that a table that loads can be written, and what is written reads back
// without a single finding and writes again to the very same text (when its
// names are distinct and hold no comma, which the file format cannot carry
// through a rate line).

#include "format/EmpathyFile.h"
#include "LoadRecord.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

using namespace varnoleth;

namespace {

GroupTable Original()
{
    GroupTable t;
    t.AddGroup("before");
    t.AddGroup("");
    t.SetObjectDestruction(0, -0.5f);
    t.SetEmpathy(1, 0, 0.25f);
    return t;
}

bool Same(const GroupTable &a, const GroupTable &b) { return test::LoadRecord::SameTables(a, b); }

bool NamesCarryThrough(const GroupTable &t)
{
    std::set<std::string> seen;
    for (std::uint32_t i = 0; i < t.GroupCount; ++i) {
        const std::string &name = t.Groups[i].Name;
        if (name.empty())
            continue;
        if (name.find(',') != std::string::npos || !seen.insert(name).second)
            return false;
    }
    return true;
}

class LineOrder : public ReadListener {
public:
    void Noticed(const Finding &f) override
    {
        if (f.line == 0 || f.line < last_ || f.message.empty())
            std::abort(); // findings out of line order
        last_ = f.line;
        // A name that begins like a spreadsheet formula is told of, and a save
        // keeps it as it is: the one finding a written file may bring.
        count += f.kind == FindingKind::FormulaName ? 0 : 1;
    }
    std::size_t count = 0;

private:
    std::uint64_t last_ = 0;
};

// Loads bytes over a copy of table with a listener; the same outcome, table
// and error as the load without one.
void CheckListenerChangesNothing(std::string_view bytes, const GroupTable &before, const GroupTable &after,
                                 const char *error)
{
    GroupTable table = before;
    LineOrder listener;
    try {
        ReadEmpathyText(bytes, table, "fuzz", &listener);
    } catch (const DataError &e) {
        if (error == nullptr || std::strcmp(e.what(), error) != 0)
            std::abort(); // the listener changed the error
        return;
    }
    if (error != nullptr || !Same(table, after))
        std::abort(); // the listener changed the load
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const GroupTable original = Original();
    GroupTable table = original;
    try {
        LoadEmpathyText(bytes, table, "fuzz");
    } catch (const DataError &e) {
        if (!Same(table, original))
            std::abort(); // a failed load changed the table
        CheckListenerChangesNothing(bytes, original, table, e.what());
        return 0;
    }
    CheckListenerChangesNothing(bytes, original, table, nullptr);

    const std::string written = EmpathyText(table);
    GroupTable back;
    if (!NamesCarryThrough(table)) {
        // A rate line towards "a,b" reads as a rate towards "a" with the number
        // "b, <rate>": such a file may fail to read back, but only with an error.
        try {
            LoadEmpathyText(written, back, "written");
        } catch (const DataError &) {
        }
        return 0;
    }
    LineOrder heard;
    if (!written.empty() && ReadEmpathyText(written, back, "written", &heard) == LoadOutcome::NothingToRead)
        std::abort(); // what was written does not read
    if (heard.count != 0)
        std::abort(); // what the program wrote is not clean
    if (EmpathyText(back) != written)
        std::abort(); // written, read and written again differs
    return 0;
}
