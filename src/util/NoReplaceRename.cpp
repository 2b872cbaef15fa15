#include "util/NoReplaceRename.h"

#include "platform/Paths.h"
#include "util/FileSystem.h"

namespace qm {

bool RenameNoReplace(const std::string& oldName, const std::string& newName)
{
    std::error_code error;
    if (platform::RenameNoReplace(oldName, newName, error))
        return true;
    NoteSystemError(error);
    return false;
}

bool RenameByLink(const std::string& oldName, const std::string& newName)
{
    std::error_code error;
    if (!platform::HardLink(oldName, newName, error)) {
        NoteSystemError(error);
        return false;
    }
    if (!platform::RemoveFile(oldName, error)) {
        NoteSystemError(error);
        platform::RemoveFile(newName, error);
        return false;
    }
    return true;
}

}  // namespace qm
