/*
 * Lets only one run at a time write a map, by holding an exclusive flock on a lock file named
 * after the map. The constructor either holds the lock or throws EConvertError. The destructor
 * removes the file and then closes it.
 */
#include "engine/MapLock.h"
#include "engine/EngineError.h"
#include "engine/RunFileNames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kLockSuffix = ".lock";

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string MapLockFileName(const std::string& mapPath)
{
    return RunFileStem(mapPath, std::strlen(kLockSuffix)) + kLockSuffix;
}

TMapLock::TMapLock(const std::string& mapPath) : lockPath_(MapLockFileName(mapPath))
{
    // A holder removes the file as it leaves; a lock taken on a file that was
    // removed meanwhile guards nothing, so it is taken again on the new one.
    for (;;) {
        fd_ = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0)
            throw EConvertError("Cannot lock " + mapPath + " for this run: cannot create " + lockPath_ +
                                ": " + std::strerror(errno));
        // LOCK_NB makes a lock that is already held fail at once with EWOULDBLOCK instead of
        // waiting, and that failure is reported as a refused run.
        if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            int error = errno;
            close(fd_);
            fd_ = -1;
            if (error == EWOULDBLOCK)
                throw EConvertError("Another run is writing " + mapPath +
                                    ": this run was refused and changed nothing");
            throw EConvertError("Cannot lock " + mapPath + " for this run: " + std::strerror(error));
        }
        struct stat held, named;
        // The device and inode of the locked descriptor must match those of the file now at the
        // path. If they differ, the old file was removed and possibly recreated, so the loop locks
        // again.
        if (fstat(fd_, &held) == 0 && stat(lockPath_.c_str(), &named) == 0 && SameFile(held, named))
            return;
        close(fd_);
        fd_ = -1;
    }
}

TMapLock::~TMapLock()
{
    if (fd_ < 0)
        return;
    // The file is unlinked while the lock is still held. A waiter that locked the old file then
    // sees the mismatch and retries.
    unlink(lockPath_.c_str());
    close(fd_);
}
