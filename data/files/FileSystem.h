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
    std::string error;          // why the path could not be examined, for Unknown
};

// What path names, following symbolic links.
PathInfo Examine(const std::string &path);

// The file a symbolic link finally leads to; path itself when it is no link or
// leads nowhere.
std::string ResolveLinks(const std::string &path);

// True when this user may write the existing file at path (its own permissions,
// not those of its folder); otherwise false, with the system's reason.
bool MayWrite(const std::string &path, std::string &reason);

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
    // Gives the file these permission bits, as far as the system allows.
    void SetPermissions(unsigned permissions);
    // Closes the file; false when closing reported a failure (some file
    // systems report a failed write only then).
    bool Close(std::string &reason);

private:
    friend File OpenForReading(const std::string &, std::string &);
    friend File CreateExclusive(const std::string &, std::string &, bool &);
    friend File OpenForWritingInPlace(const std::string &, std::string &);
    friend File StandardInput();
    friend File StandardOutput();
    File(std::intptr_t handle, bool owned) noexcept : handle_(handle), owned_(owned) {}

    std::intptr_t handle_ = -1;
    bool owned_ = false;
};

// Opens an existing file for reading, shared for reading only. Not open on
// failure, with the reason.
File OpenForReading(const std::string &path, std::string &reason);

// Creates a new file for writing; fails when anything exists at path, and then
// sets exists. Not open on failure, with the reason.
File CreateExclusive(const std::string &path, std::string &reason, bool &exists);

// Opens something that exists (a FIFO, a device) for writing as it is: nothing
// is created or emptied. Not open on failure, with the reason.
File OpenForWritingInPlace(const std::string &path, std::string &reason);

// True when path names the very file (or pipe, or terminal) that standard
// output writes to, as /dev/stdout does.
bool IsStandardOutput(const std::string &path);

// Standard input and output, as bytes: no line end is translated on any system.
File StandardInput();
File StandardOutput();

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
// Gives the memory of the whole pages inside [data, data + size) back to the
// system (where it can take it back early); what they held is lost.
void ReleasePages(char *data, std::size_t size);

} // namespace varnoleth::fs
