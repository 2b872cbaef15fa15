/*
 * Non-blocking IPv4 TCP client connections. Connect starts a non-blocking connect, waits through
 * WaitWritable for the socket to become writable, then checks SO_ERROR before handing back the
 * connection. The connection owns the descriptor and closes it on destruction. Send never blocks:
 * it reports whether every byte went, the socket would block, or the peer is gone.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

int Descriptor(std::intptr_t socket)
{
    return static_cast<int>(socket);
}

}  // namespace

bool IsIpv4Address(const std::string& text)
{
    in_addr address{};
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

std::unique_ptr<TcpConnection> TcpConnection::Connect(const std::string& ipv4, std::uint16_t port,
                                                      int timeoutMs)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, ipv4.c_str(), &address.sin_addr) != 1)
        return nullptr;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    // Owned before connect so that every failing return below closes the descriptor.
    std::unique_ptr<TcpConnection> connection(new TcpConnection(fd));
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // An immediate success leaves rc at 0. EINPROGRESS waits up to timeoutMs, and even a writable
    // socket still needs SO_ERROR to tell success from refusal.
    if (rc != 0 && errno == EINPROGRESS && connection->WaitWritable(timeoutMs)) {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
            rc = 0;
    }
    return rc == 0 ? std::move(connection) : nullptr;
}

TcpConnection::~TcpConnection()
{
    ::close(Descriptor(socket_));
}

TcpConnection::SendResult TcpConnection::Send(const char* data, std::size_t size, std::size_t& sent)
{
    sent = 0;
    while (sent < size) {
        // MSG_NOSIGNAL: a peer that has gone away gives EPIPE, never SIGPIPE.
        const ssize_t n = ::send(Descriptor(socket_), data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return SendResult::WouldBlock;
        // A send of zero bytes or any other error counts as a closed connection; `sent` still
        // reports what went before it.
        return SendResult::Closed;
    }
    return SendResult::Sent;
}

bool TcpConnection::WaitWritable(int timeoutMs)
{
    // The deadline stays fixed, so a poll interrupted by a signal retries with only the time left,
    // clamped at 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left < 0)
            left = 0;
        pollfd p{Descriptor(socket_), POLLOUT, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

}  // namespace platform
