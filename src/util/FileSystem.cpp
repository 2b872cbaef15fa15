#include "util/FileSystem.h"

#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/Permissions.h"
#include "platform/Process.h"
#include "platform/SystemError.h"

namespace qm {

namespace {

// The last failure's text, for LastSystemError.
thread_local std::string lastError;

bool Report(bool ok, const std::error_code& error)
{
    if (!ok)
        NoteSystemError(error);
    return ok;
}

bool Report(bool ok, const std::error_code& error, std::string& text)
{
    if (!Report(ok, error))
        text = lastError;
    return ok;
}

}  // namespace

std::optional<FileIdentity> IdentifyFile(const std::string& path)
{
    platform::FileIdentity identity;
    if (!platform::IdentifyFile(path, identity))
        return std::nullopt;
    return FileIdentity{identity.volume, identity.index};
}

bool NameExists(const std::string& path)
{
    return platform::NameExists(path);
}

bool Replaceable(const std::string& path, std::string& error)
{
    std::error_code code;
    return Report(platform::Replaceable(path, code), code, error);
}

bool LinkFile(const std::string& existing, const std::string& newName)
{
    std::error_code error;
    return Report(platform::HardLink(existing, newName, error), error);
}

bool RenameReplacing(const std::string& oldName, const std::string& newName)
{
    std::error_code error;
    return Report(platform::RenameReplacing(oldName, newName, error), error);
}

bool RemoveName(const std::string& path)
{
    std::error_code error;
    return Report(platform::RemoveFile(path, error) || !platform::NameExists(path), error);
}

bool CreateOwnerOnlyFile(const std::string& path, std::string& error)
{
    std::error_code code;
    return Report(platform::CreateOwnerOnlyFile(path, code), code, error);
}

bool CopyPermissions(const std::string& model, const std::string& target, std::string& error)
{
    std::error_code code;
    return Report(platform::CopyPermissions(model, target, code), code, error);
}

bool SetNewFilePermissions(const std::string& target, std::string& error)
{
    std::error_code code;
    return Report(platform::SetNewFilePermissions(target, code), code, error);
}

std::string FolderOf(const std::string& path)
{
    return platform::FolderOf(path);
}

std::string LastSystemError()
{
    return lastError;
}

void NoteSystemError(const std::error_code& error)
{
    lastError = error.message();
}

long CurrentProcessId()
{
    return platform::CurrentProcessId();
}

}  // namespace qm
