/*
 * Wraps the platform file, permission and process calls for the qm layer. Each call that fills an
 * error_code is turned into a FileStatus, done or carrying the system's message. The platform file
 * identity is mapped onto FileIdentity.
 */
#include "util/FileSystem.h"

#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/Permissions.h"
#include "platform/Process.h"
#include "platform/SystemError.h"

namespace qm {

namespace {

FileStatus Outcome(bool done, const std::error_code& error)
{
    // A failed call carries the message of the error its platform call filled in; a successful
    // call carries an empty reason.
    return done ? FileStatus() : FileStatus::Failed(error);
}

}  // namespace

FileStatus FileStatus::Failed(const std::error_code& error)
{
    FileStatus status;
    status.failed_ = true;
    // The reason is the error's message text, copied now, so the status does not depend on the
    // error_code afterwards.
    status.reason_ = error.message();
    return status;
}

std::optional<FileIdentity> IdentifyFile(const std::string& path)
{
    platform::FileIdentity identity;
    if (!platform::IdentifyFile(path, identity))
        return std::nullopt;
    // The platform volume and index become the device and inode fields, so two names for the same
    // file compare equal.
    return FileIdentity{identity.volume, identity.index};
}

bool NameExists(const std::string& path)
{
    return platform::NameExists(path);
}

FileStatus Replaceable(const std::string& path)
{
    std::error_code error;
    return Outcome(platform::Replaceable(path, error), error);
}

FileStatus LinkFile(const std::string& existing, const std::string& newName)
{
    std::error_code error;
    return Outcome(platform::HardLink(existing, newName, error), error);
}

FileStatus RenameReplacing(const std::string& oldName, const std::string& newName)
{
    std::error_code error;
    return Outcome(platform::RenameReplacing(oldName, newName, error), error);
}

bool RemoveName(const std::string& path)
{
    std::error_code error;
    // The removal error is dropped: the result only says whether the name is gone, including when
    // it was never there.
    return platform::RemoveFile(path, error) || !platform::NameExists(path);
}

FileStatus CreateOwnerOnlyFile(const std::string& path)
{
    std::error_code error;
    return Outcome(platform::CreateOwnerOnlyFile(path, error), error);
}

FileStatus CopyPermissions(const std::string& model, const std::string& target)
{
    std::error_code error;
    return Outcome(platform::CopyPermissions(model, target, error), error);
}

FileStatus SetNewFilePermissions(const std::string& target)
{
    std::error_code error;
    return Outcome(platform::SetNewFilePermissions(target, error), error);
}

std::string FolderOf(const std::string& path)
{
    return platform::FolderOf(path);
}

long CurrentProcessId()
{
    return platform::CurrentProcessId();
}

}  // namespace qm
