// The file functions on Windows. Paths are UTF-8 inside the program (the
// command line's arguments come as UTF-16 and are converted, the window gives
// its file names so) and UTF-16 for the system's wide functions, so a path may
// hold any character, whatever the system's ANSI code page holds. Failures are
// reported with the same words the POSIX systems use where there is a match
// ("No such file or directory", "Permission denied"), so that messages read
// alike everywhere.

#include "FileSystem.h"

#include "base/CodePage.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <utility>

namespace varnoleth::fs {

namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::intptr_t Value(HANDLE handle)
{
    return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

std::wstring Wide(const std::string &path)
{
    if (path.empty())
        return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), n);
    return wide;
}

std::string Utf8(const wchar_t *wide, std::size_t size)
{
    if (size == 0)
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), narrow.data(), n, nullptr, nullptr);
    return narrow;
}

// The reason for a system error: the POSIX wording for the errors that have
// one, the system's own text for the rest.
std::string Reason(DWORD error)
{
    int posix = 0;
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: posix = ENOENT; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: posix = EACCES; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: posix = EEXIST; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: posix = ENOSPC; break;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY: posix = EINVAL; break;
    case ERROR_FILENAME_EXCED_RANGE: posix = ENAMETOOLONG; break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: posix = ENOMEM; break;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: posix = EPIPE; break;
    case ERROR_NOT_SAME_DEVICE: posix = EXDEV; break;
    case ERROR_TOO_MANY_OPEN_FILES: posix = EMFILE; break;
    default: break;
    }
    if (posix != 0)
        return std::strerror(posix);
    wchar_t *text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string reason = n != 0 ? Utf8(text, n) : "System error " + std::to_string(error);
    ::LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

std::string LastReason() { return Reason(::GetLastError()); }

bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
           error == ERROR_BAD_PATHNAME || error == ERROR_INVALID_DRIVE || error == ERROR_BAD_NETPATH ||
           error == ERROR_BAD_NET_NAME;
}

bool IsConsole(HANDLE h)
{
    DWORD mode = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetFileType(h) == FILE_TYPE_CHAR && ::GetConsoleMode(h, &mode);
}

// A text for a console, in UTF-16: UTF-8 as it is, and each byte that is no
// UTF-8 as the table's code page has it.
std::wstring ConsoleText(std::string_view text)
{
    const ByteCodePage &page = ByteCodePage::OfTable();
    std::wstring wide;
    wide.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        std::size_t n = Utf8Sequence(text, i, cp);
        if (n == 0) {
            cp = page.CodePointOf(static_cast<unsigned char>(text[i]));
            n = 1;
        }
        i += n;
        if (cp < 0x10000) {
            wide += static_cast<wchar_t>(cp);
        } else {
            wide += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    return wide;
}

// Writes text to a console as characters, whatever its code page.
bool WriteConsoleText(HANDLE h, std::string_view text, std::string &reason)
{
    const std::wstring wide = ConsoleText(text);
    std::size_t at = 0;
    while (at < wide.size()) {
        // A console takes a limited amount at once; a surrogate pair stays whole.
        std::size_t n = std::min<std::size_t>(wide.size() - at, 8192);
        if (at + n < wide.size() && wide[at + n - 1] >= 0xD800 && wide[at + n - 1] <= 0xDBFF)
            --n;
        DWORD written = 0;
        if (!::WriteConsoleW(h, wide.data() + at, static_cast<DWORD>(n), &written, nullptr) || written == 0) {
            reason = LastReason();
            return false;
        }
        at += written;
    }
    return true;
}

// How much of text ends in whole UTF-8 characters: all of it, but for a
// character whose first bytes have come and the rest not yet.
std::size_t WholeCharacters(std::string_view text)
{
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto b = static_cast<unsigned char>(text[text.size() - back]);
        if ((b & 0xC0) == 0x80)
            continue; // a following byte: look further back
        const std::size_t n = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        return n > back ? text.size() - back : text.size();
    }
    return text.size();
}

// std::cerr's way to a console. Its text comes in pieces (each << is one),
// and a character's bytes could be split between two: the start of one waits
// for the rest.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return Put(std::string_view(&byte, 1)) ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char *text, std::streamsize n) override
    {
        return Put(std::string_view(text, static_cast<std::size_t>(n))) ? n : 0;
    }

private:
    bool Put(std::string_view text)
    {
        pending_.append(text);
        const std::size_t whole = WholeCharacters(pending_);
        std::string reason;
        const bool ok = WriteConsoleText(console_, std::string_view(pending_).substr(0, whole), reason);
        pending_.erase(0, whole);
        return ok;
    }

    HANDLE console_;
    std::string pending_;
};

// POSIX-style permission bits from the attributes: Windows knows only whether
// a file is read-only.
unsigned PermissionsOf(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444u : 0666u;
}

// What an open handle is: a pipe or device, a folder, or a file with its size.
PathInfo InfoOf(HANDLE h)
{
    PathInfo info;
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        info.kind = PathKind::Other;
        return info;
    }
    BY_HANDLE_FILE_INFORMATION file{};
    if (!::GetFileInformationByHandle(h, &file)) {
        info.kind = PathKind::Unknown;
        info.error = LastReason();
    } else if ((file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        info.kind = PathKind::Directory;
    } else {
        info.kind = PathKind::Regular;
        info.size = (static_cast<std::uint64_t>(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
        info.permissions = PermissionsOf(file.dwFileAttributes);
        info.links = file.nNumberOfLinks;
    }
    return info;
}

} // namespace

PathInfo Examine(const std::string &path)
{
    PathInfo info;
    // Opening with no access right and every sharing follows links and finds
    // devices and pipes as well as files and folders, without disturbing them.
    const HANDLE h = ::CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (IsMissing(error)) {
            info.kind = PathKind::Missing;
        } else {
            info.kind = PathKind::Unknown;
            info.error = Reason(error);
        }
        return info;
    }
    info = InfoOf(h);
    ::CloseHandle(h);
    return info;
}

std::string ResolveLinks(const std::string &path)
{
    const std::wstring wide = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return path;
    const HANDLE h = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return path; // leads nowhere
    std::wstring target(MAX_PATH, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(h, target.data(), static_cast<DWORD>(target.size()), FILE_NAME_NORMALIZED);
    if (n >= target.size()) {
        target.resize(n);
        n = ::GetFinalPathNameByHandleW(h, target.data(), static_cast<DWORD>(target.size()), FILE_NAME_NORMALIZED);
    }
    ::CloseHandle(h);
    if (n == 0 || n >= target.size())
        return path;
    target.resize(n);
    if (target.rfind(L"\\\\?\\UNC\\", 0) == 0)
        target = L"\\\\" + target.substr(8);
    else if (target.rfind(L"\\\\?\\", 0) == 0)
        target = target.substr(4);
    return Utf8(target.data(), target.size());
}

bool MayWrite(const std::string &path, std::string &reason)
{
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        reason = LastReason();
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        reason = std::strerror(EACCES);
        return false;
    }
    return true;
}

File::~File()
{
    if (owned_ && handle_ != -1)
        ::CloseHandle(Handle(handle_));
}

File::File(File &&other) noexcept
    : handle_(std::exchange(other.handle_, -1)), owned_(std::exchange(other.owned_, false))
{
}

File &File::operator=(File &&other) noexcept
{
    if (this != &other) {
        if (owned_ && handle_ != -1)
            ::CloseHandle(Handle(handle_));
        handle_ = std::exchange(other.handle_, -1);
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

bool File::IsOpen() const noexcept { return handle_ != -1 && handle_ != 0; }

bool File::Read(char *buffer, std::size_t n, std::size_t &got, std::string &reason)
{
    DWORD read = 0;
    const DWORD want = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
    if (::ReadFile(Handle(handle_), buffer, want, &read, nullptr)) {
        got = read;
        return true;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) { // the writer of a pipe is gone: the end
        got = 0;
        return true;
    }
    reason = Reason(error);
    return false;
}

bool File::ReadAt(std::uint64_t offset, char *buffer, std::size_t n, std::size_t &got, std::string &reason)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    const DWORD want = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
    if (::ReadFile(Handle(handle_), buffer, want, &read, &at)) {
        got = read;
        return true;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_HANDLE_EOF) { // at or beyond the end
        got = 0;
        return true;
    }
    reason = Reason(error);
    return false;
}

PathInfo File::Info() const { return InfoOf(Handle(handle_)); }

bool File::Rewind()
{
    if (::GetFileType(Handle(handle_)) != FILE_TYPE_DISK)
        return false;
    LARGE_INTEGER start{};
    return ::SetFilePointerEx(Handle(handle_), start, nullptr, FILE_BEGIN) != 0;
}

bool File::Write(std::string_view text, std::string &reason)
{
    if (IsConsole(Handle(handle_)))
        return WriteConsoleText(Handle(handle_), text, reason);
    const char *p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!::WriteFile(Handle(handle_), p, chunk, &written, nullptr)) {
            reason = LastReason();
            return false;
        }
        p += written;
        left -= written;
    }
    return true;
}

bool File::Sync(std::string &reason)
{
    if (::FlushFileBuffers(Handle(handle_)))
        return true;
    reason = LastReason();
    return false;
}

bool File::Reserve(std::uint64_t size, std::string &reason)
{
    LARGE_INTEGER length{};
    if (::GetFileType(Handle(handle_)) != FILE_TYPE_DISK || !::GetFileSizeEx(Handle(handle_), &length)
        || size <= static_cast<std::uint64_t>(length.QuadPart))
        return true; // the file's own clusters, freed when it is emptied, hold the text
    // Clusters beyond the end: the end of the file stays where it is. (An
    // allocation below the end would cut the file.)
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    if (::SetFileInformationByHandle(Handle(handle_), FileAllocationInfo, &allocation, sizeof allocation))
        return true;
    const DWORD error = ::GetLastError();
    if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_PARAMETER)
        return true; // a file system that reserves nothing
    reason = Reason(error);
    return false;
}

bool File::Truncate(std::string &reason)
{
    LARGE_INTEGER start{};
    if (::SetFilePointerEx(Handle(handle_), start, nullptr, FILE_BEGIN) && ::SetEndOfFile(Handle(handle_)))
        return true;
    reason = LastReason();
    return false;
}

// Windows keeps no owner or group in PathInfo: only the read-only attribute
// is carried over, as far as the system allows.
bool File::TakeOwnerAndMode(const PathInfo &of)
{
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(Handle(handle_), FileBasicInfo, &basic, sizeof basic))
        return true;
    if ((of.permissions & 0222u) == 0)
        basic.FileAttributes |= FILE_ATTRIBUTE_READONLY;
    else
        basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    ::SetFileInformationByHandle(Handle(handle_), FileBasicInfo, &basic, sizeof basic);
    return true;
}

bool File::Close(std::string &reason)
{
    const std::intptr_t handle = std::exchange(handle_, -1);
    if (!std::exchange(owned_, false) || handle == -1)
        return true;
    if (::CloseHandle(Handle(handle)))
        return true;
    reason = LastReason();
    return false;
}

File OpenForReading(const std::string &path, std::string &reason)
{
    const HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        reason = LastReason();
        return File();
    }
    return File(Value(h), true);
}

File CreateExclusive(const std::string &path, std::string &reason, CreateFailure &failure)
{
    const HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        failure = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS           ? CreateFailure::Exists
                  : error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT
                          || error == ERROR_FILENAME_EXCED_RANGE                         ? CreateFailure::NotAllowed
                                                                                          : CreateFailure::Other;
        reason = Reason(error);
        return File();
    }
    failure = CreateFailure::None;
    return File(Value(h), true);
}

File OpenForWritingInPlace(const std::string &path, std::string &reason)
{
    const HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        reason = LastReason();
        return File();
    }
    return File(Value(h), true);
}

namespace {

// True when path names the file the handle is open on.
bool SameFile(HANDLE handle, const std::string &path)
{
    BY_HANDLE_FILE_INFORMATION handleInfo{}, pathInfo{};
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK
        || !::GetFileInformationByHandle(handle, &handleInfo))
        return false;
    const HANDLE h = ::CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool same = ::GetFileInformationByHandle(h, &pathInfo)
                      && pathInfo.dwVolumeSerialNumber == handleInfo.dwVolumeSerialNumber
                      && pathInfo.nFileIndexHigh == handleInfo.nFileIndexHigh
                      && pathInfo.nFileIndexLow == handleInfo.nFileIndexLow;
    ::CloseHandle(h);
    return same;
}

} // namespace

// Windows has no /dev/fd: the paths of standard output and standard error's
// files are what a shell's redirections can name.
File DescriptorNamedBy(const std::string &path, bool &named, std::string &)
{
    for (DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE handle = ::GetStdHandle(which);
        if (SameFile(handle, path)) {
            named = true;
            return File(Value(handle), false);
        }
    }
    named = false;
    return File();
}

// Not on Windows: its Ctrl-C arrives on a thread of its own while the file
// being written is open without sharing its deletion, so it could not be
// removed there. A temporary file left by an interrupted save bears the
// process id in its name and is never taken for the target.
RemovedIfInterrupted::RemovedIfInterrupted(const std::string &) {}
RemovedIfInterrupted::~RemovedIfInterrupted() {}

File StandardInput() { return File(Value(::GetStdHandle(STD_INPUT_HANDLE)), false); }

File StandardOutput() { return File(Value(::GetStdHandle(STD_OUTPUT_HANDLE)), false); }

void ShowMessagesOnConsole()
{
    const HANDLE console = ::GetStdHandle(STD_ERROR_HANDLE);
    if (!IsConsole(console))
        return;
    std::cerr.flush();
    static ConsoleBuffer *const buffer = new ConsoleBuffer(console); // as long as std::cerr, never destroyed
    std::cerr.rdbuf(buffer);
}

bool Rename(const std::string &from, const std::string &to, std::string &reason)
{
    if (::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    reason = LastReason();
    return false;
}

void Remove(const std::string &path) { ::DeleteFileW(Wide(path).c_str()); }

// MoveFileEx with MOVEFILE_WRITE_THROUGH has already put the rename on the disk.
void SyncFolderOf(const std::string &) {}

std::size_t FileNameStart(const std::string &path)
{
    const std::size_t separator = path.find_last_of("/\\:");
    return separator == std::string::npos ? 0 : separator + 1;
}

unsigned long ProcessId() { return static_cast<unsigned long>(::GetCurrentProcessId()); }

// Windows gives a large allocation its pages as they are touched without the
// cost that makes large pages worth asking for elsewhere; and memory of the
// heap is given back only when it is freed.
void PreferLargePages(char *, std::size_t) {}
char *AllocateInLargePages(std::size_t size) { return static_cast<char *>(std::malloc(size)); }
void ReleasePages(char *, std::size_t) {}
void PrepareAllocations(std::size_t) {}

} // namespace varnoleth::fs
