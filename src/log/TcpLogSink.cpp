#include "log/LogSink.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qmlog {

namespace {

// Waits up to timeoutMs for the socket to become writable; false on timeout.
bool WaitWritable(int fd, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left < 0)
            left = 0;
        pollfd p{fd, POLLOUT, 0};
        int n = ::poll(&p, 1, static_cast<int>(left));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

}  // namespace

std::unique_ptr<TTcpLogSink> TTcpLogSink::Connect(const std::string& host, std::uint16_t port, int timeoutMs)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
        return nullptr;

    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (rc != 0 && errno == EINPROGRESS && WaitWritable(fd, timeoutMs)) {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
            rc = 0;
    }
    if (rc != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<TTcpLogSink>(new TTcpLogSink(fd));
}

TTcpLogSink::~TTcpLogSink()
{
    // Give lines still buffered a short, bounded chance to leave.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseFlushMs);
    while (!pending_.empty() && Flush()) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0 || !WaitWritable(fd_, static_cast<int>(left)))
            break;
    }
    ::close(fd_);
}

bool TTcpLogSink::Write(std::string_view line)
{
    if (pending_.size() + line.size() > kMaxPending) {
        ++dropped_;
        return Flush();
    }
    pending_.append(line);
    return Flush();
}

bool TTcpLogSink::Flush()
{
    std::size_t sent = 0;
    bool alive = true;
    while (sent < pending_.size()) {
        // MSG_NOSIGNAL: a viewer that has gone away gives EPIPE, never SIGPIPE.
        ssize_t n = ::send(fd_, pending_.data() + sent, pending_.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;      // the rest waits for the next line
        alive = false;  // EPIPE, ECONNRESET, ...
        break;
    }
    pending_.erase(0, sent);
    if (!alive)
        pending_.clear();
    return alive;
}

}  // namespace qmlog
