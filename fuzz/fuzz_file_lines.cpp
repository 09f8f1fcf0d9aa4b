// libFuzzer target for the reader's file path, on arbitrary bytes.
//
// The first byte chooses a block size (mostly 4 to 35 bytes, else up to 935,
// since every block costs a read) and up to four parts; the rest is the file. Loading it from a file in such blocks (so that line
// ends, CR LF pairs and long lines meet the edges of blocks) and in parts on
// several threads must give what loading the same bytes from memory gives:
// the same outcome, the same error with its line, the same table bit for bit;
// and with a listener, the same findings in the same order.

#include "LoadRecord.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace varnoleth;

namespace {

const GroupTable &Before()
{
    static const GroupTable before = [] {
        GroupTable t;
        t.AddGroup("before");
        t.SetObjectDestruction(0, -0.5f);
        return t;
    }();
    return before;
}

// One file per process, in memory where the system has such a folder,
// removed when the process ends.
class ScratchFile {
public:
    ScratchFile()
    {
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path folder =
            std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        path = (folder / ("varnoleth-fuzz-" + std::to_string(::getpid()) + ".ini")).string();
    }
    ~ScratchFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    std::string path;
};

const std::string &FilePath()
{
    static const ScratchFile file;
    return file.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    ReadTuning tuning;
    tuning.blockSize = (data[0] & 32) == 0 ? 4 + (data[0] & 31) : 36 + (data[0] & 31) * 29;
    tuning.parts = 1 + (data[0] >> 6);
    tuning.bytesPerPart = 0;
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            std::abort(); // the harness could not write its file
    }

    const test::LoadRecord fromMemory = test::Record(bytes, "", Before(), false);
    if (!(test::Record(bytes, FilePath(), Before(), false, tuning) == fromMemory))
        std::abort(); // the file in blocks and parts gives another load
    if (!(test::Record(bytes, "", Before(), false, tuning) == fromMemory))
        std::abort(); // parts in memory give another load
    const test::LoadRecord heard = test::Record(bytes, "", Before(), true);
    if (heard.outcome != fromMemory.outcome || heard.error != fromMemory.error
        || !test::LoadRecord::SameTables(heard.table, fromMemory.table))
        std::abort(); // the listener changed the load
    if (!(test::Record(bytes, FilePath(), Before(), true, tuning) == heard))
        std::abort(); // the file in blocks tells other findings
    return 0;
}
