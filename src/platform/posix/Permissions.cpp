#include "platform/Permissions.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/SystemError.h"

namespace platform {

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

bool CreateOwnerOnlyFile(const std::string& path, std::error_code& error)
{
    constexpr mode_t kOwnerOnly = 0600;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kOwnerOnly);
    if (!Succeeded(fd >= 0, error))
        return false;
    ::close(fd);
    return true;
}

bool CopyPermissions(const std::string& model, const std::string& target, std::error_code& error)
{
    struct stat st;
    if (!Succeeded(::stat(model.c_str(), &st) == 0, error))
        return false;
    // Owner and group first: changing them may clear the set-id bits, which
    // the mode then restores where they are allowed.  Another owner needs
    // privileges; a group of the owner's may be given without them.
    if (::chown(target.c_str(), st.st_uid, st.st_gid) != 0)
        (void)::chown(target.c_str(), static_cast<uid_t>(-1), st.st_gid);
    return Succeeded(::chmod(target.c_str(), st.st_mode & kPermissionBits) == 0, error);
}

bool SetNewFilePermissions(const std::string& target, std::error_code& error)
{
    return Succeeded(::chmod(target.c_str(), kNewFileMode & ~FileModeMask()) == 0, error);
}

bool OthersMayRead(const File& file)
{
    struct stat st;
    return ::fstat(static_cast<int>(file.NativeHandle()), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

}  // namespace platform
