/*
 * Renames without replacing an existing target, either directly through the platform call or by
 * linking the new name and then removing the old one.
 */
#include "util/NoReplaceRename.h"

#include "platform/Paths.h"
#include "util/FileSystem.h"

namespace qm {

FileStatus RenameNoReplace(const std::string& oldName, const std::string& newName)
{
    std::error_code error;
    // An empty brace return is a default FileStatus, which means done.
    if (platform::RenameNoReplace(oldName, newName, error))
        return {};
    return FileStatus::Failed(error);
}

FileStatus RenameByLink(const std::string& oldName, const std::string& newName)
{
    std::error_code error;
    if (!platform::HardLink(oldName, newName, error))
        return FileStatus::Failed(error);
    // If the old name cannot be removed, the status is captured first. The new link is then
    // removed so that only the old name is left, and the cleanup's own error does not change the
    // reason returned.
    if (!platform::RemoveFile(oldName, error)) {
        FileStatus failed = FileStatus::Failed(error);
        platform::RemoveFile(newName, error);
        return failed;
    }
    return {};
}

}  // namespace qm
