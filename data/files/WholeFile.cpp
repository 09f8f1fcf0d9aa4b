#include "WholeFile.h"

#include "base/DataErrors.h"
#include "FileSystem.h"

namespace varnoleth {

namespace {

std::string ReadAll(fs::File &file)
{
    std::string bytes;
    std::string reason;
    std::size_t got = 0;
    constexpr std::size_t Block = 1 << 16;
    do {
        const std::size_t used = bytes.size();
        bytes.resize(used + Block);
        if (!file.Read(bytes.data() + used, Block, got, reason))
            throw ReadError(reason);
        bytes.resize(used + got);
    } while (got > 0);
    return bytes;
}

} // namespace

std::string ReadWholeFile(const std::string &path)
{
    std::string reason;
    fs::File file = fs::OpenForReading(path, reason);
    if (!file.IsOpen())
        throw OpenError(path, reason);
    return ReadAll(file);
}

std::string ReadWholeStandardInput()
{
    fs::File in = fs::StandardInput();
    return ReadAll(in);
}

} // namespace varnoleth
