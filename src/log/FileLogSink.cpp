#include "log/LogSink.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qmlog {

std::unique_ptr<TFileLogSink> TFileLogSink::Open(const std::string& fileName)
{
    // O_NONBLOCK: opening a named pipe nobody reads fails at once instead of
    // waiting for a reader; it changes nothing for a regular file.
    int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return nullptr;
    struct stat st;
    bool isPipe = ::fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
    return std::unique_ptr<TFileLogSink>(new TFileLogSink(fd, isPipe));
}

TFileLogSink::~TFileLogSink()
{
    ::close(fd_);
}

bool TFileLogSink::WriteAll(std::string_view line)
{
    std::size_t written = 0;
    while (written < line.size()) {
        ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
        if (n > 0)
            written += static_cast<std::size_t>(n);
        else if (!(n < 0 && errno == EINTR))
            return false;  // a full pipe counts as failed: the run must not wait
    }
    return true;
}

bool TFileLogSink::Write(std::string_view line)
{
    if (!isPipe_)
        return WriteAll(line);

    // A pipe whose reader has gone raises SIGPIPE on write.  Hold the signal
    // back for this thread, and take a SIGPIPE that this write caused off the
    // pending set before letting signals through again.
    sigset_t pipeOnly, previous;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    bool ok = WriteAll(line);
    if (!ok && errno == EPIPE && !wasPending) {
        timespec zero{0, 0};
        while (sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

}  // namespace qmlog
