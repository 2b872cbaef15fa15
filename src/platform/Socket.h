#pragma once
// A TCP connection that never blocks the caller and never raises a signal.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Whether `text` is an IPv4 address in dotted form.
bool IsIpv4Address(const std::string& text);

class TcpConnection {
public:
    // Connects to an IPv4 address, waiting at most timeoutMs; nullptr when
    // the address is not one or nobody answers in time.
    static std::unique_ptr<TcpConnection> Connect(const std::string& ipv4, std::uint16_t port, int timeoutMs);
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    enum class SendResult { Sent, WouldBlock, Closed };
    // Sends what the connection takes now; `sent` receives how much.
    SendResult Send(const char* data, std::size_t size, std::size_t& sent);
    // Waits up to timeoutMs until Send can take more; false on timeout.
    bool WaitWritable(int timeoutMs);

private:
    explicit TcpConnection(std::intptr_t socket) : socket_(socket) {}
    std::intptr_t socket_;
};

}  // namespace platform
