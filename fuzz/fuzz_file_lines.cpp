// libFuzzer target for the reader's file path, on arbitrary bytes.
//
// The first byte chooses a block size (4 to 35 bytes, or 36 to 935) and up to
// four parts, the second whether a listener hears the loads; the rest is the
// file. Loading it block by block as a file is read (so that line ends, CR LF
// pairs and long lines meet the edges of blocks, and some reads hand out less
// than asked, as a pipe or a slow disk may) must give what loading the same
// bytes from memory gives: the same outcome, the same error with its line,
// the same table bit for bit; without a listener also in parts, from the
// blocks and from memory; with one, the same findings in the same order.
//
// The blocks come from the bytes in memory rather than from a file on disk:
// the lines are made from the blocks just the same, without a call to the
// system per block. The parts are read one after another on this thread,
// since starting threads for every input would cost more than all the rest.
// The tests read real files, and parts on threads.

#include "LoadRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Bytes in memory, handed out as a file's are. A read that starts at an odd
// offset hands out only half of what was asked (at least one byte).
class MemoryBlocks : public BlockSource {
public:
    explicit MemoryBlocks(std::string_view bytes) : bytes_(bytes) {}

    bool ReadAt(std::uint64_t offset, char *buffer, std::size_t n, std::size_t &got, std::string &) override
    {
        if (offset >= bytes_.size()) {
            got = 0;
            return true;
        }
        got = std::min<std::size_t>(n, bytes_.size() - static_cast<std::size_t>(offset));
        if (offset % 2 == 1)
            got = std::max<std::size_t>(1, got / 2);
        std::memcpy(buffer, bytes_.data() + offset, got);
        return true;
    }
    std::uint64_t Size() const override { return bytes_.size(); }

private:
    std::string_view bytes_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    ReadTuning tuning;
    tuning.blockSize = (data[0] & 32) == 0 ? 4 + (data[0] & 31) : 36 + (data[0] & 31) * 29;
    tuning.parts = 1 + (data[0] >> 6);
    tuning.bytesPerPart = 0;
    tuning.threads = false;
    const bool listen = (data[1] & 1) != 0;
    const std::string_view bytes(reinterpret_cast<const char *>(data + 2), size - 2);
    MemoryBlocks blocks(bytes);

    const test::LoadRecord fromMemory = test::Record(bytes, "", Before(), listen);
    if (!(test::Record(blocks, Before(), listen, tuning) == fromMemory))
        std::abort(); // the bytes in blocks give another load, or tell other findings
    if (!listen && !(test::Record(bytes, "", Before(), false, tuning) == fromMemory))
        std::abort(); // parts in memory give another load
    return 0;
}
