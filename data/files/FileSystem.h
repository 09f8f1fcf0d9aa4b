#pragma once
// The operating system's file functions, as the data core and the command line
// use them. Nothing else in data/ or cli/ calls the system for files: another
// system needs only another implementation of this header beside
// FileSystemPosix.cpp (Linux and other POSIX systems).
//
// Failures come back as the system's own reason (for instance "Permission
// denied"), which the callers add to the program's messages.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnoleth::fs {

enum class PathKind {
    Missing,   // nothing there, also a symbolic link that leads nowhere
    Regular,   // a regular file
    Directory, // a folder
    Other,     // a FIFO, a device, a socket: something to stream into or out of
    Unknown,   // the system could not tell (reason in PathInfo::error)
};

struct PathInfo {
    PathKind kind = PathKind::Missing;
    std::uint64_t size = 0;     // bytes, for a regular file
    unsigned permissions = 0;   // the permission bits, carried over to a replacement
    std::uint64_t links = 1;    // how many names the file has (hard links)
    std::uint32_t owner = 0;    // the owning user and group, where the system has them
    std::uint32_t group = 0;
    std::string error;          // why the path could not be examined, for Unknown
};

// What path names, following symbolic links.
PathInfo Examine(const std::string &path);

// The path a chain of symbolic links finally leads to, as the system would
// follow it to open or create the file: also where the last link names a file
// that does not exist yet (a dangling link, whose file a save creates). path
// itself when it is no link, or when the chain cannot be followed (a loop).
std::string ResolveLinks(const std::string &path);

// True when this user may write the existing file at path (its own permissions,
// not those of its folder); otherwise false, with the system's reason.
bool MayWrite(const std::string &path, std::string &reason);

// Why a file could not be created.
enum class CreateFailure {
    None,
    Exists,     // something exists at the path
    NotAllowed, // the folder takes no new file from this user, or not by that name
    Other,      // anything else (a full disk, a missing folder)
};

// An open file (or standard input or output), closed on every way out of the
// scope that owns it. Standard input and output are never closed.
class File {
public:
    File() = default;
    ~File();
    File(File &&other) noexcept;
    File &operator=(File &&other) noexcept;
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    bool IsOpen() const noexcept;

    // Reads up to n bytes into buffer; 0 at the end. False on failure, with the reason.
    bool Read(char *buffer, std::size_t n, std::size_t &got, std::string &reason);
    // Reads up to n bytes from offset on, as Read does, without moving the
    // position Read uses; several threads may read one file so at once.
    bool ReadAt(std::uint64_t offset, char *buffer, std::size_t n, std::size_t &got, std::string &reason);
    // What the open file is now, and its size, as Examine tells them of a path.
    PathInfo Info() const;
    // Back to the first byte; false where that cannot be done (a pipe).
    bool Rewind();
    // Writes all of text; false on failure, with the reason.
    bool Write(std::string_view text, std::string &reason);
    // Puts what was written on the disk.
    bool Sync(std::string &reason);
    // Makes sure the disk has room for size bytes of this file before it is
    // emptied and written anew in place, so that a full disk is found while
    // the file is still whole. The file keeps its bytes and its length. True
    // where the room is there, or where the file system reserves none (the
    // writing then finds out); false where it is not (a full disk, a quota),
    // with the reason.
    bool Reserve(std::uint64_t size, std::string &reason);
    // Empties the file, to write it anew in place.
    bool Truncate(std::string &reason);
    // Gives the file the owner, group and permission bits of another; true when
    // it has them all afterwards (another user's file cannot be given away by
    // anyone but the administrator).
    bool TakeOwnerAndMode(const PathInfo &of);
    // Closes the file; false when closing reported a failure (some file
    // systems report a failed write only then).
    bool Close(std::string &reason);

private:
    friend File OpenForReading(const std::string &, std::string &);
    friend File CreateExclusive(const std::string &, std::string &, CreateFailure &);
    friend File OpenForWritingInPlace(const std::string &, std::string &);
    friend File DescriptorNamedBy(const std::string &, bool &, std::string &);
    friend File StandardInput();
    friend File StandardOutput();
    File(std::intptr_t handle, bool owned) noexcept : handle_(handle), owned_(owned) {}

    std::intptr_t handle_ = -1;
    bool owned_ = false;
};

// Opens an existing file for reading, shared for reading only. Not open on
// failure, with the reason.
File OpenForReading(const std::string &path, std::string &reason);

// Creates a new file for writing; fails when anything exists at path. Not open
// on failure, with the reason and what kind of failure it was.
File CreateExclusive(const std::string &path, std::string &reason, CreateFailure &failure);

// Opens something that exists (a FIFO, a device, a file to write anew in
// place) for writing as it is: nothing is created or emptied. Not open on
// failure, with the reason.
File OpenForWritingInPlace(const std::string &path, std::string &reason);

// When path names one of this process's open descriptors, sets named and gives
// that descriptor (not closed by the File), to be written through at its place
// (appending where the shell appends): /dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N, and any path to the same file as a descriptor open for
// writing (a log the shell appends standard error to). A named descriptor that
// is not open for writing gives no File, and the reason.
File DescriptorNamedBy(const std::string &path, bool &named, std::string &reason);

// While one lives, an end of the program by Ctrl-C, SIGTERM or SIGHUP first
// removes the file at path (a temporary file a save is writing), then ends the
// program as the signal would have. Signals the program ignores or handles
// itself are left alone. Nothing where the system has no such signals.
class RemovedIfInterrupted {
public:
    explicit RemovedIfInterrupted(const std::string &path);
    ~RemovedIfInterrupted();
    RemovedIfInterrupted(const RemovedIfInterrupted &) = delete;
    RemovedIfInterrupted &operator=(const RemovedIfInterrupted &) = delete;

private:
    int slot_ = -1;
};

// Standard input and output, as bytes: no line end is translated on any system.
File StandardInput();
File StandardOutput();

// The program's messages are UTF-8 text. A Windows console shows bytes in its
// own code page, mostly an old DOS one, so there std::cerr is made to write
// characters (through the console's wide functions), and so is a File open on
// a console (standard output, or "CON"); bytes that are no UTF-8 (an 8-bit
// file written to the console) show as the table's code page has them.
// Standard error redirected to a file or a pipe, and every other system, get
// the bytes as they are.
void ShowMessagesOnConsole();

// Puts from in the place of to in one step, replacing what to named.
bool Rename(const std::string &from, const std::string &to, std::string &reason);

// Removes a file; failures are ignored (used to clean up).
void Remove(const std::string &path);

// Makes the latest changes to the folder that holds path durable (best effort).
void SyncFolderOf(const std::string &path);

// Where the name of the file begins in path: after the last folder separator
// ("/"; on Windows also "\\" and the colon of a drive), 0 when there is none.
std::size_t FileNameStart(const std::string &path);

// This process's id, for names of temporary files.
unsigned long ProcessId();

// Memory that holds a large file read whole. Touching fresh memory costs the
// system a fault per 4 KiB page, which for a file of a hundred megabytes takes
// longer than reading it: large pages are asked for, where the system has
// them, for the whole pages inside [data, data + size).
void PreferLargePages(char *data, std::size_t size);
// Memory for size bytes (at least LargePageSize) that std::free gives back,
// laid out for large pages where the system has them: it begins at a large
// page, and the last one, partly used, is asked for too, so that no part of
// it is met in 4 KiB pages. Null when there is no memory.
inline constexpr std::size_t LargePageSize = std::size_t{2} << 20;
char *AllocateInLargePages(std::size_t size);
// Gives the memory of the whole pages inside [data, data + size) back to the
// system (where it can take it back early); what they held is lost.
void ReleasePages(char *data, std::size_t size);
// Readies this thread's allocator to hand out about `bytes` more in blocks
// (a table's rate rows, made one after another) from memory that is already
// there: where the allocator keeps memory given back (glibc does), a block of
// that size is made, its pages put in place at once (large ones where the
// system has them) and given back, and the blocks that follow are cut from
// it. A fault per 4 KiB page costs more than filling the page. Elsewhere,
// and for sizes it cannot serve so, it does nothing.
void PrepareAllocations(std::size_t bytes);

} // namespace varnoleth::fs
