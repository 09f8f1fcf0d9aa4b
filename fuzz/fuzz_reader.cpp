// libFuzzer target for the empathy.ini reader, on arbitrary bytes.
//
// The whole input is the file; its last byte also chooses how a second load
// divides the work (two to five parts, each holding one to eight findings
// before it stops to have them told) and whether the bytes also go through a
// file. Checks that:
//  - a load that fails leaves the table exactly as it was;
//  - a listener changes nothing of a load, and hears its findings in line order;
//  - a load in parts gives exactly what a load in one part gives, with and
//    without a listener: the outcome, the error and its line, the table bit
//    for bit, the findings in order and the lines that set the rates;
//  - the bytes written to a file (one in memory) and read back whole load
//    the same as from memory;
//  - a table that loads can be written, and what is written reads back
//    without a single finding and writes again to the very same text (when
//    its names are distinct and hold no comma, which the file format cannot
//    carry through a rate line).
// The parts are read one after another on this thread, as where no thread
// can be had: starting threads for every input would cost more than all the
// rest. The tests read parts on threads.

#include "format/EmpathyFile.h"
#include "LoadRecord.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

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

// The findings a record heard ("LINE KIND EFFECT RELATED PLACE MESSAGE"),
// without the group count and the rate lines: how many, and whether in line
// order with a message each. A name that begins like a spreadsheet formula is
// told of, and a save keeps it as it is: the one finding a written file may
// bring, not counted.
std::size_t FindingsInLineOrder(const test::LoadRecord &r)
{
    std::size_t count = 0;
    std::uint64_t last = 1;
    for (const std::string &heard : r.heard) {
        if (heard.starts_with("reading ") || heard.starts_with("rate "))
            continue;
        const std::uint64_t line = std::strtoull(heard.c_str(), nullptr, 10);
        std::size_t message = 0;
        for (int word = 0; word < 5 && message != std::string::npos; ++word)
            message = heard.find(' ', message == 0 ? 0 : message + 1);
        if (line < last || message == std::string::npos || message + 1 >= heard.size())
            std::abort(); // a finding out of line order, or without a message
        last = line;
        count += heard.compare(heard.find(' ') + 1, 13, "formula-name ") == 0 ? 0 : 1;
    }
    return count;
}

// The file the bytes go through: one file in memory for the whole run
// (memfd_create), named by its descriptor, so that the file path is tried
// without a file system's costs of making and removing a file each time.
struct MemoryFile {
    MemoryFile() : fd(static_cast<int>(::memfd_create("varnoleth-fuzz", MFD_CLOEXEC)))
    {
        if (fd < 0)
            std::abort(); // no memory file
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    // Holds bytes, and nothing else.
    void Hold(std::string_view bytes) const
    {
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            std::abort(); // no room for the file
    }
    int fd;
    std::string path;
};

const MemoryFile &File()
{
    static const MemoryFile file;
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::uint8_t knob = size > 0 ? data[size - 1] : 0;
    ReadTuning one;
    one.parts = 1;
    ReadTuning parts;
    parts.parts = 2 + (knob & 3);
    parts.bytesPerPart = 0;
    parts.threads = false;
    parts.notesHeld = 1 + ((knob >> 2) & 7);

    const test::LoadRecord plain = test::Record(bytes, "", Original(), false, one);
    if (!plain.outcome && !test::LoadRecord::SameTables(plain.table, Original()))
        std::abort(); // a failed load changed the table
    const test::LoadRecord heard = test::Record(bytes, "", Original(), true, one);
    if (heard.outcome != plain.outcome || heard.error != plain.error || heard.errorLine != plain.errorLine
        || !test::LoadRecord::SameTables(heard.table, plain.table))
        std::abort(); // the listener changed the load
    FindingsInLineOrder(heard);
    if (!(test::Record(bytes, "", Original(), false, parts) == plain))
        std::abort(); // parts load otherwise
    if (!(test::Record(bytes, "", Original(), true, parts) == heard))
        std::abort(); // parts tell other findings, or load otherwise while listened to
    if (!test::CheckTellsWhatLoadTells(bytes, "", heard, true, parts)
        || !test::CheckTellsWhatLoadTells(bytes, "", plain, false, one))
        std::abort(); // a check, which keeps no table, tells otherwise than a load
    if ((knob & 0x80) != 0) {
        File().Hold(bytes);
        const bool listen = (knob & 0x40) != 0;
        if (!(test::Record(bytes, File().path, Original(), listen, parts) == (listen ? heard : plain)))
            std::abort(); // the file loads otherwise than its bytes in memory
    }
    if (!plain.outcome)
        return 0;

    const std::string written = EmpathyText(plain.table);
    if (!NamesCarryThrough(plain.table)) {
        // A rate line towards "a,b" reads as a rate towards "a" with the number
        // "b, <rate>": such a file may fail to read back, but only with an error.
        GroupTable back;
        try {
            LoadEmpathyText(written, back, "written");
        } catch (const DataError &) {
        }
        return 0;
    }
    const test::LoadRecord back = test::Record(written, "", GroupTable(), true, one);
    if (!written.empty() && back.outcome != LoadOutcome::Replaced)
        std::abort(); // what was written does not read
    if (FindingsInLineOrder(back) != 0)
        std::abort(); // what the program wrote is not clean
    if (EmpathyText(back.table) != written)
        std::abort(); // written, read and written again differs
    return 0;
}
