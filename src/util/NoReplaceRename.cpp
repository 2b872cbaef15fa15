#include "util/NoReplaceRename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace qm {

bool RenameNoReplace(const std::string& oldName, const std::string& newName)
{
    if (::renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL: the file system does not support the flag; ENOSYS: neither does
    // the kernel.  Every other error is a refusal of the rename itself.
    if (errno == EINVAL || errno == ENOSYS)
        return RenameByLink(oldName, newName);
    return false;
}

bool RenameByLink(const std::string& oldName, const std::string& newName)
{
    if (::link(oldName.c_str(), newName.c_str()) != 0)
        return false;
    if (::unlink(oldName.c_str()) != 0) {
        int saved = errno;
        ::unlink(newName.c_str());
        errno = saved;
        return false;
    }
    return true;
}

}  // namespace qm
