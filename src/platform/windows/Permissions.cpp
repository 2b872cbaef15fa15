#include "platform/Permissions.h"

#include <windows.h>

#include "platform/SystemError.h"
#include "platform/windows/Wide.h"

namespace platform {

bool CreateOwnerOnlyFile(const std::string& path, std::error_code& error)
{
    // Made in the user's own folders, a file is the user's alone already.
    File file = File::Open(path, OpenMode::CreateAlways, error);
    return file.IsOpen();
}

bool CopyPermissions(const std::string& model, const std::string& target, std::error_code& error)
{
    // Access rules come from the folder, which both share; only the
    // read-only attribute is the file's own.
    const DWORD modelAttributes = ::GetFileAttributesW(WideFromUtf8(model).c_str());
    if (!Succeeded(modelAttributes != INVALID_FILE_ATTRIBUTES, error))
        return false;
    const std::wstring wideTarget = WideFromUtf8(target);
    const DWORD attributes = ::GetFileAttributesW(wideTarget.c_str());
    if (!Succeeded(attributes != INVALID_FILE_ATTRIBUTES, error))
        return false;
    const DWORD wanted =
        (attributes & ~DWORD(FILE_ATTRIBUTE_READONLY)) | (modelAttributes & FILE_ATTRIBUTE_READONLY);
    return Succeeded(wanted == attributes || ::SetFileAttributesW(wideTarget.c_str(), wanted), error);
}

bool SetNewFilePermissions(const std::string&, std::error_code& error)
{
    error.clear();
    return true;
}

bool OthersMayRead(const File&)
{
    return false;
}

}  // namespace platform
