#pragma once
// Reading a whole file, or all of a stream, into memory: the reader holds a
// file whole while it takes it apart on several threads, and a CSV to apply
// is read at once.
//
// A regular file is read in one go, its size taken before and checked after,
// so that a file another program shortens, lengthens or rewrites while it is
// read is an error and never a silently torn text. Anything else that can be
// read (a FIFO, standard input, a process substitution, a character device
// that gives data) is read as a stream to its end.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace varnoleth {

// The bytes of a file read whole, held once: the memory is not filled before
// the bytes are read into it.
class FileBytes {
public:
    std::string_view View() const noexcept { return std::string_view(data_.get(), size_); }
    operator std::string_view() const noexcept { return View(); }

    // A copy of piece (a part of these bytes) in a string of its own, with
    // room for `room` more bytes (a message made around it). The memory of a
    // long piece is given back to the system as it is copied, so that a text
    // that is most of a large file is never held twice: the piece's bytes are
    // lost, for texts that nothing reads again.
    std::string MoveOut(std::string_view piece, std::size_t room = 0);

private:
    friend class BytesReader;
    struct Free {
        void operator()(char *data) const noexcept;
    };
    std::unique_ptr<char, Free> data_;
    std::size_t size_ = 0;
};

// The bytes at path. Throws OpenError (with the system's reason) when it
// cannot be opened, ReadError naming the file when reading fails, and
// ChangedWhileReadError when a regular file changed size while it was read.
FileBytes ReadWholeFile(const std::string &path);

// All bytes of standard input; errors name it sourceName.
FileBytes ReadWholeStandardInput(const std::string &sourceName);

// For tests: the points between the steps of reading a regular file, where a
// test may change the file to see the change caught. Null: nothing is called.
enum class ReadStep { SizeTaken, BytesRead };
void SetReadStepHook(std::function<void(ReadStep)> hook);

} // namespace varnoleth
