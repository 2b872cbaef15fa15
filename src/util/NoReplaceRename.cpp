#include "util/NoReplaceRename.h"

#include "platform/Paths.h"

namespace qm {

bool RenameNoReplace(const std::string& oldName, const std::string& newName)
{
    std::error_code error;
    return platform::RenameNoReplace(oldName, newName, error);
}

bool RenameByLink(const std::string& oldName, const std::string& newName)
{
    std::error_code error;
    if (!platform::HardLink(oldName, newName, error))
        return false;
    if (!platform::RemoveFile(oldName, error)) {
        platform::RemoveFile(newName, error);
        return false;
    }
    return true;
}

}  // namespace qm
