/*
 * Implements File over a POSIX descriptor kept in the handle's integer, retrying each call that a
 * signal interrupts. Positioned reads and writes go through pread and pwrite and leave the file
 * offset alone, while Read and Write use and move it. Write holds back SIGPIPE while writing to a
 * pipe or socket, so a reader that has gone away gives an EPIPE error instead of ending the
 * program. The lock is flock's, taken without waiting.
 */
#include "platform/File.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <optional>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/SystemError.h"

namespace platform {

namespace {

int Descriptor(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

int OpenFlags(OpenMode mode)
{
    switch (mode) {
    case OpenMode::Read:
    case OpenMode::ReadHoldingName:
        return O_RDONLY;
    case OpenMode::ReadWrite:
        // ReadWrite creates a missing file without emptying an existing one.
        return O_RDWR | O_CREAT;
    case OpenMode::CreateNew:
        return O_RDWR | O_CREAT | O_EXCL;
    case OpenMode::CreateAlways:
        return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::Append:
        // O_NONBLOCK: opening a named pipe nobody reads fails at once instead
        // of waiting for a reader; it changes nothing for a regular file.
        return O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK;
    }
    // Reached only by a value outside the enumeration.
    return O_RDONLY;
}

// Holds SIGPIPE back for this thread while a write to a pipe runs, and takes
// a SIGPIPE that the write caused off the pending set afterwards.
class BrokenPipeGuard {
public:
    // Whether SIGPIPE was pending before the write is recorded first, so that afterwards only a
    // signal the write raised is taken away.
    BrokenPipeGuard()
    {
        sigemptyset(&pipeOnly_);
        sigaddset(&pipeOnly_, SIGPIPE);
        sigset_t pendingBefore;
        sigpending(&pendingBefore);
        wasPending_ = sigismember(&pendingBefore, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
    }
    ~BrokenPipeGuard() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    BrokenPipeGuard(const BrokenPipeGuard&) = delete;
    BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;

    // An EPIPE write left a SIGPIPE pending under the block; it is taken here with a zero wait, so
    // restoring the mask in the destructor does not deliver it. One already pending before the
    // write is left in place.
    void WriteFailed(int error)
    {
        if (error != EPIPE || wasPending_)
            return;
        timespec zero{0, 0};
        while (sigtimedwait(&pipeOnly_, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }

private:
    sigset_t pipeOnly_;
    sigset_t previous_;
    bool wasPending_ = false;
};

}  // namespace

File File::Open(const std::string& path, OpenMode mode, std::error_code& error)
{
    int fd;
    do
        fd = ::open(path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = LastError();
        return File();
    }
    error.clear();
    return File(fd);
}

void File::Close()
{
    if (handle_ != kNoHandle)
        ::close(Descriptor(handle_));
    handle_ = kNoHandle;
}

std::int64_t File::ReadAt(std::uint64_t offset, void* data, std::size_t size, std::error_code& error) const
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n =
            ::pread(Descriptor(handle_), static_cast<char*>(data) + got, size - got, off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = LastError();
            return -1;
        }
        // Stops short at end of file, so a result below size means the file ended there; -1 only
        // on an error.
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    error.clear();
    return std::int64_t(got);
}

std::int64_t File::Read(void* data, std::size_t size, std::error_code& error)
{
    for (;;) {
        // A single read: fewer bytes than asked are normal, and 0 means end of input.
        const ssize_t n = ::read(Descriptor(handle_), data, size);
        if (n >= 0) {
            error.clear();
            return n;
        }
        if (errno != EINTR) {
            error = LastError();
            return -1;
        }
    }
}

bool File::WriteAt(std::uint64_t offset, const void* data, std::size_t size, std::error_code& error)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(Descriptor(handle_), static_cast<const char*>(data) + done, size - done,
                                   off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        // pwrite writing nothing counts as an I/O error, since retrying it could loop forever.
        if (n <= 0) {
            error = n < 0 ? LastError() : std::make_error_code(std::errc::io_error);
            return false;
        }
        done += std::size_t(n);
    }
    error.clear();
    return true;
}

bool File::Write(const void* data, std::size_t size, std::error_code& error)
{
    std::optional<BrokenPipeGuard> guard;
    // Only pipes and sockets can raise SIGPIPE, so regular files skip the signal-mask calls.
    if (IsPipe())
        guard.emplace();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(Descriptor(handle_), static_cast<const char*>(data) + done, size - done);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full pipe counts as failed too: the caller must not wait.
        error = n < 0 ? LastError() : std::make_error_code(std::errc::io_error);
        if (guard)
            guard->WriteFailed(error.value());
        return false;
    }
    error.clear();
    return true;
}

std::int64_t File::Size(std::error_code& error) const
{
    struct stat st {};
    if (::fstat(Descriptor(handle_), &st) != 0) {
        error = LastError();
        return -1;
    }
    error.clear();
    return std::int64_t(st.st_size);
}

bool File::IsRegular() const
{
    struct stat st {};
    return ::fstat(Descriptor(handle_), &st) == 0 && S_ISREG(st.st_mode);
}

bool File::IsPipe() const
{
    struct stat st {};
    // Sockets count as pipes here: both raise SIGPIPE on a write whose reader has gone.
    return ::fstat(Descriptor(handle_), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

bool File::Identity(FileIdentity& identity, std::error_code& error) const
{
    struct stat st {};
    if (::fstat(Descriptor(handle_), &st) != 0) {
        error = LastError();
        return false;
    }
    // Device and inode name the file itself, not the path: LockFile::Acquire compares them with
    // IdentifyFile's to tell whether its path still names the locked file.
    identity = {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
    error.clear();
    return true;
}

bool File::TryLockExclusive(std::error_code& error)
{
    int rc;
    do
        rc = ::flock(Descriptor(handle_), LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    // A lock held elsewhere (EWOULDBLOCK) gives false with error cleared, any other failure false
    // with error set, which is how LockFile::Acquire tells HeldByAnother from Failed.
    error.clear();
    if (rc == 0)
        return true;
    if (errno != EWOULDBLOCK)
        error = LastError();
    return false;
}

bool File::Sync(std::error_code& error)
{
    if (::fsync(Descriptor(handle_)) != 0) {
        error = LastError();
        return false;
    }
    error.clear();
    return true;
}

bool IdentifyFile(const std::string& path, FileIdentity& identity)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file identifies that file; anything else
    // is refused.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    identity = {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
    return true;
}

File CreateScratchFile(const std::string& folder, const std::string& fallbackName, std::error_code& error)
{
    // O_TMPFILE makes a file with no name in folder, gone when closed.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // No nameless files on this file system: a named one, unlinked at once.
        fd = ::open(fallbackName.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = LastError();
            return File();
        }
        ::unlink(fallbackName.c_str());
    }
    error.clear();
    return File(fd);
}

}  // namespace platform
