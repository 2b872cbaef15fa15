#include "platform/Console.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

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

// Reads one line a byte at a time, so that no buffer keeps a copy of it,
// without its "\n" or "\r\n"; false at the end of the input before any
// character, or (false) when a prompt signal arrives.
bool ReadTerminalLine(std::string& line, const sigset_t& waitMask)
{
    line.clear();
    line.reserve(256);  // a password this long is not moved between buffers
    bool any = false;
    char c;
    for (;;) {
        if (!WaitForInput(STDIN_FILENO, waitMask))
            return false;
        ssize_t n = ::read(STDIN_FILENO, &c, 1);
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

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void PrepareConsole() {}

bool IsTerminal(Stream stream)
{
    const int fd = stream == Stream::Input    ? STDIN_FILENO
                   : stream == Stream::Output ? STDOUT_FILENO
                                              : STDERR_FILENO;
    return ::isatty(fd) != 0;
}

bool ReadHiddenLine(const std::string& prompt, std::string& line, int& endedBySignal)
{
    endedBySignal = 0;
    termios saved;
    if (!::isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0)
        return false;
    bool read;
    {
        QuietPrompt quiet(saved);
        std::fputs(prompt.c_str(), stderr);
        std::fflush(stderr);
        read = ReadTerminalLine(line, quiet.WaitMask());
    }
    if (promptSignal != 0) {
        std::fputs("\n", stderr);  // the line the echo would have ended
        endedBySignal = promptSignal;
        return false;
    }
    return read;
}

}  // namespace platform
