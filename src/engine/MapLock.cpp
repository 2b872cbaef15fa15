#include "engine/MapLock.h"
#include "engine/EngineError.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kLockSuffix = ".lock";
constexpr std::size_t kLongestFileName = 255;  // bytes, on the usual Linux file systems
constexpr std::size_t kKeptNameBytes = 200;

// FNV-1a: the same on every build, so that every copy of the program names
// one map's lock alike.
std::uint64_t NameHash(const std::string& text)
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string MapLockFileName(const std::string& mapPath)
{
    std::size_t slash = mapPath.rfind('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (mapPath.size() - nameStart + std::strlen(kLockSuffix) <= kLongestFileName)
        return mapPath + kLockSuffix;
    // A map name near the limit: the lock's name is cut short and made
    // unique again by a hash of the whole name.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(NameHash(mapPath.substr(nameStart))));
    return mapPath.substr(0, nameStart + kKeptNameBytes) + "-" + hash + kLockSuffix;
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
    unlink(lockPath_.c_str());
    close(fd_);
}
