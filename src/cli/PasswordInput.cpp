#include "cli/PasswordInput.h"

#include "cli/CliOptions.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The signal that ended the prompt, 0 while none has.
volatile std::sig_atomic_t promptSignal = 0;

void OnPromptSignal(int signal)
{
    promptSignal = signal;
}

// Signals that end a prompt; each would otherwise end the program with the
// terminal's echo still off.
constexpr int kPromptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Waits until `fd` can be read or one of kPromptSignals arrives (false).
// The signals are blocked outside the wait, so that none can slip in
// between a check and the read.
bool WaitForInput(int fd, const sigset_t& waitMask)
{
    for (;;) {
        if (promptSignal != 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        int n = ::ppoll(&p, 1, nullptr, &waitMask);
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return true;  // the read reports the error
    }
}

// Reads one line from `fd` a byte at a time, so that no buffer keeps a copy
// of it, without its "\n" or "\r\n"; false at the end of the input before
// any character.  With `waitMask`, stops (false) when a prompt signal
// arrives.
bool ReadLine(int fd, std::string& line, const sigset_t* waitMask = nullptr)
{
    line.clear();
    line.reserve(256);  // a password this long is not moved between buffers
    bool any = false;
    char c;
    for (;;) {
        if (waitMask && !WaitForInput(fd, *waitMask))
            return false;
        ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        any = true;
        if (c == '\n')
            break;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

// The terminal without echo and the prompt signals caught, for as long as
// it lives; everything as it was afterwards, however the prompt ends.
class QuietPrompt {
public:
    explicit QuietPrompt(const termios& saved) : saved_(saved)
    {
        promptSignal = 0;
        struct sigaction action {};
        action.sa_handler = OnPromptSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no restart: a signal ends the wait
        sigset_t block;
        sigemptyset(&block);
        for (int signal : kPromptSignals)
            sigaddset(&block, signal);
        sigprocmask(SIG_BLOCK, &block, &outsideMask_);
        waitMask_ = outsideMask_;
        for (std::size_t i = 0; i < std::size(kPromptSignals); ++i) {
            sigaction(kPromptSignals[i], &action, &previous_[i]);
            sigdelset(&waitMask_, kPromptSignals[i]);
        }
        termios quiet = saved_;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        quiet.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~QuietPrompt()
    {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
        for (std::size_t i = 0; i < std::size(kPromptSignals); ++i)
            sigaction(kPromptSignals[i], &previous_[i], nullptr);
        sigprocmask(SIG_SETMASK, &outsideMask_, nullptr);
    }
    QuietPrompt(const QuietPrompt&) = delete;
    QuietPrompt& operator=(const QuietPrompt&) = delete;

    const sigset_t& WaitMask() const { return waitMask_; }

private:
    termios saved_;
    sigset_t outsideMask_;
    sigset_t waitMask_;
    struct sigaction previous_[std::size(kPromptSignals)];
};

}  // namespace

void Wipe(std::string& secret)
{
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

std::string ReadPasswordFile(const std::string& path, bool& othersCanRead)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw CliUsageError{"cannot read the password file " + path + ": " + std::strerror(errno)};
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw CliUsageError{"cannot read the password file " + path + ": it is a folder"};
    }
    othersCanRead = S_ISREG(st.st_mode) && (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
    std::string line;
    ReadLine(fd, line);
    ::close(fd);
    return line;
}

std::optional<std::string> AskPasswordOnTerminal(const std::string& prompt, int* endedBySignal)
{
    if (endedBySignal)
        *endedBySignal = 0;
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return std::nullopt;
    std::string line;
    bool read;
    {
        QuietPrompt quiet(saved);
        std::fputs(prompt.c_str(), stderr);
        std::fflush(stderr);
        read = ReadLine(STDIN_FILENO, line, &quiet.WaitMask());
    }
    if (promptSignal != 0) {
        // The line the echo would have ended.
        std::fputs("\n", stderr);
        Wipe(line);
        if (endedBySignal)
            *endedBySignal = promptSignal;
        return std::nullopt;
    }
    if (!read)
        return std::nullopt;
    return line;
}
