#include "cli/PasswordInput.h"

#include "cli/CliOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Reads one line from `fd` a byte at a time, so that no buffer keeps a copy
// of it, without its "\n" or "\r\n"; false at the end of the input before
// any character.
bool ReadLine(int fd, std::string& line)
{
    line.clear();
    line.reserve(256);  // a password this long is not moved between buffers
    bool any = false;
    char c;
    for (;;) {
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

std::optional<std::string> AskPasswordOnTerminal(const std::string& prompt)
{
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return std::nullopt;
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    quiet.c_lflag |= ECHONL;
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::string line;
    bool read = ReadLine(STDIN_FILENO, line);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    if (!read)
        return std::nullopt;
    return line;
}
