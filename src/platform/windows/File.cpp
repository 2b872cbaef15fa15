/*
 * Windows backing for the File handle. Paths are converted to wide strings and opened sharing
 * read, write and delete, so others may rename or delete an open file as on POSIX. Positioned
 * reads and writes pass their offset through OVERLAPPED; unpositioned ones use the file pointer.
 * Loops move at most 1 GiB per call, since each call takes a 32-bit length. Methods report failure
 * through error_code and clear it on success.
 */
#include "platform/File.h"

#include <windows.h>

#include <algorithm>

#include "platform/SystemError.h"
#include "platform/windows/Wide.h"

namespace platform {

namespace {

// The most one ReadFile or WriteFile call moves.
constexpr std::size_t kMaxChunk = 1u << 30;

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t Value(HANDLE handle)
{
    // Maps INVALID_HANDLE_VALUE to -1; every other handle keeps its bit pattern.
    return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

OVERLAPPED At(std::uint64_t offset)
{
    OVERLAPPED at{};
    // The 64-bit offset is split into two 32-bit halves: 0x100000010 gives Offset 0x10 and
    // OffsetHigh 1.
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    return at;
}

// Writes all `size` bytes at `*offset`, or at the file's position for null.
bool WriteAll(HANDLE handle, const std::uint64_t* offset, const void* data, std::size_t size,
              std::error_code& error)
{
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at = At(offset != nullptr ? *offset + done : 0);
        DWORD n = 0;
        // A write that moves no bytes also fails here, so the loop cannot spin forever. Chunks are
        // capped at kMaxChunk so that the DWORD length never overflows.
        if (!::WriteFile(handle, static_cast<const char*>(data) + done,
                         DWORD(std::min(size - done, kMaxChunk)), &n, offset != nullptr ? &at : nullptr) ||
            n == 0) {
            error = LastError();
            return false;
        }
        done += n;
    }
    error.clear();
    return true;
}

// Shared for reading, writing and deleting, so that a file open here can be
// renamed or deleted by others as on POSIX; not inherited.
HANDLE OpenShared(const std::string& path, DWORD access, DWORD disposition, DWORD flags,
                  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)
{
    SECURITY_ATTRIBUTES notInherited{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    return ::CreateFileW(WideFromUtf8(path).c_str(), access, share, &notInherited, disposition, flags,
                         nullptr);
}

}  // namespace

File File::Open(const std::string& path, OpenMode mode, std::error_code& error)
{
    DWORD access = GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_ALWAYS;
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    switch (mode) {
    case OpenMode::Read:
        access = GENERIC_READ;
        disposition = OPEN_EXISTING;
        break;
    // Like Read, but without FILE_SHARE_DELETE, so no one can rename or delete the file while this
    // handle is open.
    case OpenMode::ReadHoldingName:
        access = GENERIC_READ;
        disposition = OPEN_EXISTING;
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    case OpenMode::ReadWrite:
        break;
    case OpenMode::CreateNew:
        disposition = CREATE_NEW;
        break;
    case OpenMode::CreateAlways:
        disposition = CREATE_ALWAYS;
        break;
    case OpenMode::Append:
        // FILE_APPEND_DATA without write access puts every write at the end of the file;
        // OPEN_ALWAYS creates the file if it is missing.
        access = FILE_APPEND_DATA | SYNCHRONIZE;
        break;
    }
    const HANDLE handle = OpenShared(path, access, disposition, FILE_ATTRIBUTE_NORMAL, share);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastError();
        return File();
    }
    error.clear();
    return File(Value(handle));
}

void File::Close()
{
    if (handle_ != kNoHandle)
        ::CloseHandle(Handle(handle_));
    handle_ = kNoHandle;
}

std::int64_t File::ReadAt(std::uint64_t offset, void* data, std::size_t size, std::error_code& error) const
{
    std::size_t got = 0;
    while (got < size) {
        OVERLAPPED at = At(offset + got);
        DWORD n = 0;
        if (!::ReadFile(Handle(handle_), static_cast<char*>(data) + got,
                        DWORD(std::min(size - got, kMaxChunk)), &n, &at)) {
            // Reading at or past the end reports ERROR_HANDLE_EOF. What was read so far is
            // returned, which may be fewer than size bytes.
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            error = LastError();
            return -1;
        }
        if (n == 0)
            break;
        got += n;
    }
    error.clear();
    return std::int64_t(got);
}

std::int64_t File::Read(void* data, std::size_t size, std::error_code& error)
{
    DWORD n = 0;
    // At most one chunk per call. A broken pipe (every writer closed) or the end of the file
    // counts as success with n as 0, the end of input.
    if (!::ReadFile(Handle(handle_), data, DWORD(std::min(size, kMaxChunk)), &n, nullptr) &&
        ::GetLastError() != ERROR_BROKEN_PIPE && ::GetLastError() != ERROR_HANDLE_EOF) {
        error = LastError();
        return -1;
    }
    error.clear();
    return n;
}

bool File::WriteAt(std::uint64_t offset, const void* data, std::size_t size, std::error_code& error)
{
    return WriteAll(Handle(handle_), &offset, data, size, error);
}

bool File::Write(const void* data, std::size_t size, std::error_code& error)
{
    return WriteAll(Handle(handle_), nullptr, data, size, error);
}

std::int64_t File::Size(std::error_code& error) const
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(Handle(handle_), &size)) {
        error = LastError();
        return -1;
    }
    error.clear();
    return std::int64_t(size.QuadPart);
}

bool File::IsRegular() const
{
    BY_HANDLE_FILE_INFORMATION info{};
    // Only disk files that are not directories count as regular; pipes and character devices fail
    // the first test.
    return ::GetFileType(Handle(handle_)) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandle(Handle(handle_), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool File::IsPipe() const
{
    return ::GetFileType(Handle(handle_)) == FILE_TYPE_PIPE;
}

bool File::Identity(FileIdentity& identity, std::error_code& error) const
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(Handle(handle_), &info)) {
        error = LastError();
        return false;
    }
    // The volume serial number plus the 64-bit file index built from its two halves.
    identity = {info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    error.clear();
    return true;
}

bool File::TryLockExclusive(std::error_code& error)
{
    OVERLAPPED whole{};
    error.clear();
    // Locks the whole file (offset 0, length MAXDWORD in both halves) without waiting.
    if (::LockFileEx(Handle(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                     MAXDWORD, &whole))
        return true;
    // A lock held elsewhere returns false with error cleared; any other failure sets it.
    if (::GetLastError() != ERROR_LOCK_VIOLATION)
        error = LastError();
    return false;
}

bool File::Sync(std::error_code& error)
{
    if (!::FlushFileBuffers(Handle(handle_))) {
        error = LastError();
        return false;
    }
    error.clear();
    return true;
}

bool IdentifyFile(const std::string& path, FileIdentity& identity)
{
    // No access asked for: the identity of a file others hold, or may not be read.
    const HANDLE handle = OpenShared(path, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(handle, &info) &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    ::CloseHandle(handle);
    // identity is left untouched unless the handle's information was read and names a
    // non-directory.
    if (known)
        identity = {info.dwVolumeSerialNumber,
                    (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return known;
}

// The first parameter is unused here. The file is created fresh at fallbackName, and creation
// fails if the name exists.
File CreateScratchFile(const std::string&, const std::string& fallbackName, std::error_code& error)
{
    // Windows has no nameless files; the system deletes this one when its
    // last handle closes, which it does for a process however it ends.
    const HANDLE handle = OpenShared(fallbackName, GENERIC_READ | GENERIC_WRITE, CREATE_NEW,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastError();
        return File();
    }
    error.clear();
    return File(Value(handle));
}

}  // namespace platform
