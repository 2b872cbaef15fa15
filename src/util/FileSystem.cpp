#include "util/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kNewFileMode = 0666;

// The process's file-mode mask.  Read from /proc, as setting it to read it
// back would change it for every thread meanwhile; the usual 022 where /proc
// does not tell.
mode_t FileModeMask()
{
    constexpr mode_t kUsualMask = 022;
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr)
        return kUsualMask;
    mode_t mask = kUsualMask;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        unsigned value = 0;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value);
            break;
        }
    }
    std::fclose(status);
    return mask;
}

}  // namespace

std::optional<FileIdentity> IdentifyFile(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{static_cast<unsigned long long>(st.st_dev),
                        static_cast<unsigned long long>(st.st_ino)};
}

bool NameExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool LinkFile(const std::string& existing, const std::string& newName)
{
    return ::link(existing.c_str(), newName.c_str()) == 0;
}

bool RenameReplacing(const std::string& oldName, const std::string& newName)
{
    return ::rename(oldName.c_str(), newName.c_str()) == 0;
}

bool RemoveName(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool CreateOwnerOnlyFile(const std::string& path, std::string& error)
{
    constexpr mode_t kOwnerOnly = 0600;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kOwnerOnly);
    if (fd < 0) {
        error = LastSystemError();
        return false;
    }
    ::close(fd);
    return true;
}

bool CopyPermissions(const std::string& model, const std::string& target, std::string& error)
{
    struct stat st;
    if (::stat(model.c_str(), &st) != 0) {
        error = LastSystemError();
        return false;
    }
    // Owner and group first: changing them may clear the set-id bits, which
    // the mode then restores where they are allowed.  Another owner needs
    // privileges; a group of the owner's may be given without them.
    if (::chown(target.c_str(), st.st_uid, st.st_gid) != 0)
        (void)::chown(target.c_str(), static_cast<uid_t>(-1), st.st_gid);
    if (::chmod(target.c_str(), st.st_mode & kPermissionBits) != 0) {
        error = LastSystemError();
        return false;
    }
    return true;
}

bool SetNewFilePermissions(const std::string& target, std::string& error)
{
    if (::chmod(target.c_str(), kNewFileMode & ~FileModeMask()) != 0) {
        error = LastSystemError();
        return false;
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastSystemError()
{
    return std::strerror(errno);
}

long CurrentProcessId()
{
    return static_cast<long>(::getpid());
}

}  // namespace qm
