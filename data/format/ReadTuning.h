#pragma once
// How a load divides its work. The defaults suit any machine; tests and fuzz
// targets ask for several parts of a small text, parts read one after another,
// and parts that hold few notes, so that every way through is taken with
// small inputs.

#include "EmpathyFile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace varnoleth {

struct ReadTuning {
    // Parts whose sections are read at once, each on its own thread; 0: one
    // per processor.
    unsigned parts = 0;
    // The fewest bytes that pay for another part.
    std::uint64_t bytesPerPart = std::uint64_t{4} << 20;
    // False: the parts are read one after another on the calling thread, as
    // where no thread can be had; the same load without starting a thread
    // (which a fuzz target, calling thousands of times a second, cannot afford).
    bool threads = true;
    // The most findings a part holds before it stops and waits for them to be
    // told, which bounds the memory of a file full of them; 0: about 8 MB of
    // notes over all parts.
    std::size_t notesHeld = 0;
};

LoadOutcome ReadEmpathyFile(const std::string &path, GroupTable &table, ReadListener *listener,
                            const ReadTuning &tuning);
LoadOutcome ReadEmpathyText(std::string_view bytes, GroupTable &table, const std::string &sourceName,
                            ReadListener *listener, const ReadTuning &tuning);
FileCheck CheckEmpathyFile(const std::string &path, ReadListener *listener, const ReadTuning &tuning);
FileCheck CheckEmpathyText(std::string_view bytes, const std::string &sourceName, ReadListener *listener,
                           const ReadTuning &tuning);
// With a tuning, parts is the number of runs a load that writes as it reads
// cuts the text into (0: by its size).
LoadOutcome NormalizeEmpathyFile(const std::string &path, const std::string &out, const ReadTuning &tuning);
LoadOutcome NormalizeEmpathyText(std::string_view bytes, const std::string &sourceName, const std::string &out,
                                 const ReadTuning &tuning);

} // namespace varnoleth
