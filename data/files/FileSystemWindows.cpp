// The file functions on Windows. Paths are 8-bit texts in the system's ANSI
// code page (what main's arguments and the window's file names arrive in),
// widened for the system's wide functions. Failures are reported with the same
// words the POSIX systems use where there is a match ("No such file or
// directory", "Permission denied"), so that messages read alike everywhere.

#include "FileSystem.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cerrno>
#include <cstring>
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
    const int n = ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), n);
    return wide;
}

std::string Narrow(const std::wstring &wide)
{
    if (wide.empty())
        return {};
    const int n = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), n, nullptr, nullptr);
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
    char *text = nullptr;
    const DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, error, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string reason = n != 0 ? std::string(text, n) : "System error " + std::to_string(error);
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
    return Narrow(target);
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
void ReleasePages(char *, std::size_t) {}

} // namespace varnoleth::fs
