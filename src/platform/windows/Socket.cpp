/*
 * Winsock TCP client calls. Winsock is started once per process before any address parsing or
 * socket use. Connect makes a non-blocking socket and waits up to the timeout for it to become
 * writable. Send and WaitWritable then work on that same non-blocking socket.
 */
#include "platform/Socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

namespace platform {

namespace {

void StartWinsock()
{
    static std::once_flag started;
    // call_once runs WSAStartup once even when several threads reach it together.
    std::call_once(started, [] {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
    });
}

SOCKET Socket(std::intptr_t socket)
{
    return static_cast<SOCKET>(socket);
}

}  // namespace

bool IsIpv4Address(const std::string& text)
{
    StartWinsock();
    in_addr address{};
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

std::unique_ptr<TcpConnection> TcpConnection::Connect(const std::string& ipv4, std::uint16_t port,
                                                      int timeoutMs)
{
    StartWinsock();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(port);
    if (::inet_pton(AF_INET, ipv4.c_str(), &address.sin_addr) != 1)
        return nullptr;
    const SOCKET s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET)
        return nullptr;
    // The connection owns the socket from here, so each early return below closes it through the
    // destructor.
    std::unique_ptr<TcpConnection> connection(new TcpConnection(std::intptr_t(s)));
    u_long nonBlocking = 1;
    if (::ioctlsocket(s, FIONBIO, &nonBlocking) != 0)
        return nullptr;
    int rc = ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // A non-blocking connect normally returns WSAEWOULDBLOCK. Once the socket is writable,
    // SO_ERROR tells whether the connection actually succeeded.
    if (rc != 0 && ::WSAGetLastError() == WSAEWOULDBLOCK && connection->WaitWritable(timeoutMs)) {
        int error = 0;
        int length = sizeof error;
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 &&
            error == 0)
            rc = 0;
    }
    // The socket stays non-blocking after Connect, which is why Send can report WouldBlock.
    return rc == 0 ? std::move(connection) : nullptr;
}

TcpConnection::~TcpConnection()
{
    ::closesocket(Socket(socket_));
}

TcpConnection::SendResult TcpConnection::Send(const char* data, std::size_t size, std::size_t& sent)
{
    sent = 0;
    while (sent < size) {
        // Each send is capped at 2^30 bytes so the length fits an int.
        const int n =
            ::send(Socket(socket_), data + sent, int(std::min<std::size_t>(size - sent, 1u << 30)), 0);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK)
            return SendResult::WouldBlock;
        // A zero return or any other error ends the send as Closed; `sent` keeps the count
        // delivered so far.
        return SendResult::Closed;
    }
    return SendResult::Sent;
}

bool TcpConnection::WaitWritable(int timeoutMs)
{
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(Socket(socket_), &writable);
    FD_SET(Socket(socket_), &failed);
    // The timeout is split into seconds and microseconds; 2500 ms becomes {2, 500000}.
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    // Winsock ignores the first argument. A failed connect lands in the `failed` set, so the
    // result is false for it.
    const int n = ::select(0, nullptr, &writable, &failed, &timeout);
    return n > 0 && FD_ISSET(Socket(socket_), &writable);
}

}  // namespace platform
