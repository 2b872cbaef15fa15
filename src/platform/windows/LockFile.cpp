#include "platform/LockFile.h"

#include <windows.h>

#include "platform/SystemError.h"
#include "platform/windows/Wide.h"

namespace platform {

LockFile::Result LockFile::Acquire(const std::string& path, std::error_code& error)
{
    Release();
    // Every holder opens the file to be deleted when its last handle closes:
    // it goes with the last run that had it open, and a name never points at
    // a removed file that someone still locks.
    SECURITY_ATTRIBUTES notInherited{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    const HANDLE handle =
        ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &notInherited, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastError();
        return Result::Failed;
    }
    OVERLAPPED whole{};
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                      &whole)) {
        const DWORD code = ::GetLastError();
        ::CloseHandle(handle);
        if (code == ERROR_LOCK_VIOLATION) {
            error.clear();
            return Result::HeldByAnother;
        }
        ::SetLastError(code);
        error = LastError();
        return Result::Failed;
    }
    path_ = path;
    file_ = File::FromNative(reinterpret_cast<std::intptr_t>(handle));
    error.clear();
    return Result::Locked;
}

void LockFile::Release()
{
    // Closing the handle lets the lock go and, with the last handle, removes the file.
    file_.Close();
}

}  // namespace platform
