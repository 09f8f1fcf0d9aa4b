// Reading whole files and streams: every byte, in one piece, however the
// system hands them out; and a long piece moved out of them whole.

#include "base/DataErrors.h"
#include "files/FileSystem.h"
#include "files/WholeFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <thread>
#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace varnoleth;

namespace {

std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = static_cast<char>(rng());
    return bytes;
}

// Sizes around the first room a stream is given (64 KiB) and the size from
// which large pages are asked for (2 MiB).
const std::size_t Sizes[] = {0, 1, 65535, 65536, 65537, (std::size_t{2} << 20) + 3};

TEST(WholeFile, RegularFilesAreReadWhole)
{
    test::TempDir dir;
    for (const std::size_t size : Sizes) {
        SCOPED_TRACE(size);
        const std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
        test::WriteBytes(dir.File("f"), bytes);
        EXPECT_TRUE(ReadWholeFile(dir.File("f")).View() == bytes);
    }
}

#ifndef _WIN32
// The bytes of a large file begin at a large page, so that none of them is
// met in 4 KiB pages.
TEST(WholeFile, ALargeFileBeginsAtALargePage)
{
    test::TempDir dir;
    const std::string bytes = RandomBytes((std::size_t{4} << 20) + 5, 4);
    test::WriteBytes(dir.File("f"), bytes);
    const FileBytes read = ReadWholeFile(dir.File("f"));
    EXPECT_TRUE(read.View() == bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(read.View().data()) % fs::LargePageSize, 0u);
}
#endif

#ifndef _WIN32 // FIFOs
TEST(WholeFile, StreamsAreReadToTheirEndInWhateverPiecesTheyCome)
{
    test::TempDir dir;
    const std::string path = dir.File("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::mt19937 rng(3);
    for (const std::size_t size : Sizes) {
        SCOPED_TRACE(size);
        const std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
        std::thread writer([&] {
            std::FILE *fifo = std::fopen(path.c_str(), "wb");
            std::setvbuf(fifo, nullptr, _IONBF, 0);
            for (std::size_t at = 0; at < bytes.size();) {
                const std::size_t n = std::min<std::size_t>(1 + rng() % 5000, bytes.size() - at);
                std::fwrite(bytes.data() + at, 1, n, fifo);
                at += n;
            }
            std::fclose(fifo);
        });
        const FileBytes read = ReadWholeFile(path);
        writer.join();
        EXPECT_TRUE(read.View() == bytes);
    }
}

// A read that fails is "Stream read error" with the system's reason, and
// names what was read.
TEST(WholeFile, AReadErrorNamesTheFile)
{
    test::TempDir dir;
    try {
        ReadWholeFile(dir.Path().string()); // a folder opens, but gives no bytes
        ADD_FAILURE() << "no error";
    } catch (const ReadError &e) {
        EXPECT_EQ(e.Message(), "Stream read error");
        EXPECT_EQ(e.File(), dir.Path().string());
        EXPECT_FALSE(e.Reason().empty());
    }
}
#endif

// A piece moved out is whole, and the bytes outside it stay as they were:
// the memory given back is the piece's own.
TEST(WholeFile, APieceMovedOutIsWholeAndTheRestStays)
{
    test::TempDir dir;
    const std::string bytes = RandomBytes(std::size_t{9} << 20, 9);
    test::WriteBytes(dir.File("f"), bytes);
    FileBytes read = ReadWholeFile(dir.File("f"));
    const std::string_view all = read.View();
    struct Piece {
        std::size_t from, size;
    };
    // Short and long, at odd places; the second begins right after the first.
    for (const Piece piece : {Piece{5, 3}, Piece{8, (std::size_t{5} << 20) + 1}, Piece{(std::size_t{6} << 20) + 7, 100}}) {
        SCOPED_TRACE(piece.from);
        EXPECT_TRUE(read.MoveOut(all.substr(piece.from, piece.size)) == std::string_view(bytes).substr(piece.from, piece.size));
    }
    EXPECT_EQ(all.substr(0, 5), std::string_view(bytes).substr(0, 5));
    const std::size_t rest = (std::size_t{5} << 20) + 9;
    EXPECT_TRUE(all.substr(rest, (std::size_t{6} << 20) + 7 - rest) == std::string_view(bytes).substr(rest, (std::size_t{6} << 20) + 7 - rest));
    EXPECT_TRUE(all.substr((std::size_t{6} << 20) + 107) == std::string_view(bytes).substr((std::size_t{6} << 20) + 107));
}

} // namespace
