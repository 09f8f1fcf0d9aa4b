#pragma once
// How a load divides its work. The defaults suit any machine; tests and fuzz
// targets choose tiny blocks and several parts, so that block edges, long
// lines and parts are reached with small inputs.

#include "EmpathyFile.h"
#include "LineReader.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace varnoleth {

struct ReadTuning {
    // Bytes a file is read in at a time (at least MinBlockSize).
    std::size_t blockSize = DefaultBlockSize;
    // Parts whose sections are read at once, each on its own thread; 0: one
    // per processor. Loads with a listener are always read in one part.
    unsigned parts = 0;
    // The fewest bytes that pay for another part.
    std::uint64_t bytesPerPart = std::uint64_t{4} << 20;
    // False: the parts are read one after another on the calling thread, as
    // where no thread can be had; the same load without starting a thread
    // (which a fuzz target, calling for thousands of small inputs a second,
    // cannot afford).
    bool threads = true;
};

LoadOutcome ReadEmpathyFile(const std::string &path, GroupTable &table, ReadListener *listener,
                            const ReadTuning &tuning);
// Reads bytes that a source hands out block by block, as from a file (its
// name in errors: sourceName).
LoadOutcome ReadEmpathyBlocks(BlockSource &blocks, GroupTable &table, const std::string &sourceName,
                              ReadListener *listener, const ReadTuning &tuning);
LoadOutcome ReadEmpathyText(std::string_view bytes, GroupTable &table, const std::string &sourceName,
                            ReadListener *listener, const ReadTuning &tuning);

} // namespace varnoleth
