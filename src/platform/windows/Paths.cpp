/*
 * Windows side of the platform file and path calls. Each UTF-8 name is converted to UTF-16 through
 * WideFromUtf8 for the wide Win32 call, and each system result goes back through Utf8FromWide. A
 * call that can fail reports through an error_code handed to Succeeded along with its outcome. The
 * attribute queries answer only yes or no, so a name that cannot be queried counts as absent.
 */
#include "platform/Paths.h"

#include <windows.h>

#include "platform/SystemError.h"
#include "platform/windows/Wide.h"

namespace platform {

std::filesystem::path PathFromUtf8(const std::string& name)
{
    return std::filesystem::path(WideFromUtf8(name));
}

std::string Utf8FromPath(const std::filesystem::path& path)
{
    return Utf8FromWide(path.native());
}

// Both slash and backslash are returned, since Windows accepts either as a folder separator.
std::string_view PathSeparators()
{
    return "/\\";
}

bool NameExists(const std::string& name)
{
    return ::GetFileAttributesW(WideFromUtf8(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsRegularFile(const std::string& name)
{
    // An empty name is refused before any system call.
    if (name.empty())
        return false;
    const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const std::string& name)
{
    const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RemoveFile(const std::string& name, std::error_code& error)
{
    return Succeeded(0 != ::DeleteFileW(WideFromUtf8(name).c_str()), error);
}

bool RenameNoReplace(const std::string& oldName, const std::string& newName, std::error_code& error)
{
    // Windows renames a file onto a name of its own (the same name, or one
    // differing in case) where POSIX refuses: refused here too.
    if (NameExists(newName)) {
        // The error is built from the "already exists" code in the category of LastError, so it
        // reads like any other system failure.
        error = std::error_code(ERROR_ALREADY_EXISTS, LastError().category());
        return false;
    }
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to disk.
    return Succeeded(0 != ::MoveFileExW(WideFromUtf8(oldName).c_str(), WideFromUtf8(newName).c_str(),
                                        MOVEFILE_WRITE_THROUGH),
                     error);
}

bool RenameReplacing(const std::string& oldName, const std::string& newName, std::error_code& error)
{
    return Succeeded(0 != ::MoveFileExW(WideFromUtf8(oldName).c_str(), WideFromUtf8(newName).c_str(),
                                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH),
                     error);
}

bool Replaceable(const std::string& name, std::error_code& error)
{
    // Asking for the right to delete it meets every holder that denies it.
    const HANDLE handle = ::CreateFileW(WideFromUtf8(name).c_str(), DELETE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // A file or folder that is not there blocks nothing, so it counts as replaceable.
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            error.clear();
            return true;
        }
        error = LastError();
        return false;
    }
    ::CloseHandle(handle);
    error.clear();
    return true;
}

bool HardLink(const std::string& existing, const std::string& newName, std::error_code& error)
{
    // CreateHardLinkW takes the new name first and the existing file second, the reverse of this
    // function's parameters.
    return Succeeded(
        0 != ::CreateHardLinkW(WideFromUtf8(newName).c_str(), WideFromUtf8(existing).c_str(), nullptr),
        error);
}

std::string ExecutablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // When the buffer is too small, GetModuleFileNameW truncates and returns the full buffer
        // size, so n == size means "retry larger": 260 becomes 520, then 1040, until n < size.
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0)
            return std::string();
        if (n < path.size())
            return Utf8FromWide(path.data(), n);
        path.resize(path.size() * 2);
    }
}

}  // namespace platform
