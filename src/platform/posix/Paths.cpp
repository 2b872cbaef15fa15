/*
 * POSIX versions of the path and whole-file calls: names are bytes here, so UTF-8 passes through
 * std::filesystem unchanged and only "/" separates folders.
 */
#include "platform/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/SystemError.h"

namespace platform {

std::filesystem::path PathFromUtf8(const std::string& name)
{
    return std::filesystem::path(name);
}

std::string Utf8FromPath(const std::filesystem::path& path)
{
    return path.string();
}

std::string_view PathSeparators()
{
    return "/";
}

bool NameExists(const std::string& name)
{
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& name)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts; an empty name is refused
    // before any system call.
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& name)
{
    struct stat st;
    return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::string& name, std::error_code& error)
{
    return Succeeded(::unlink(name.c_str()) == 0, error);
}

bool RenameNoReplace(const std::string& oldName, const std::string& newName, std::error_code& error)
{
    // renameat2 with RENAME_NOREPLACE checks and renames in one step, so a file that appears under
    // newName meanwhile is not replaced.
    if (::renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0) {
        error.clear();
        return true;
    }
    // EINVAL: the file system does not support the flag; ENOSYS: neither does
    // the kernel.  Then a second name and the old one removed: the link is
    // refused where the new name exists.
    if (errno != EINVAL && errno != ENOSYS) {
        error = LastError();
        return false;
    }
    if (!HardLink(oldName, newName, error))
        return false;
    // The file now has both names; if the old one cannot be removed, the new one is, leaving the
    // file where it was and the unlink's error in error.
    if (::unlink(oldName.c_str()) != 0) {
        error = LastError();
        ::unlink(newName.c_str());
        return false;
    }
    return true;
}

bool RenameReplacing(const std::string& oldName, const std::string& newName, std::error_code& error)
{
    // rename replaces newName in one step on POSIX, as the header promises.
    return Succeeded(std::rename(oldName.c_str(), newName.c_str()) == 0, error);
}

bool Replaceable(const std::string&, std::error_code& error)
{
    error.clear();
    return true;
}

bool HardLink(const std::string& existing, const std::string& newName, std::error_code& error)
{
    return Succeeded(::link(existing.c_str(), newName.c_str()) == 0, error);
}

std::string ExecutablePath()
{
    char path[PATH_MAX];
    // readlink writes no terminating null, so the string takes its length from n; when the link
    // cannot be read, the name the program was started under is returned instead.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, std::size_t(n)) : std::string(program_invocation_name);
}

}  // namespace platform
