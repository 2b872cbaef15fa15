#include "log/LogSink.h"

#include <chrono>

namespace qmlog {

std::unique_ptr<TTcpLogSink> TTcpLogSink::Connect(const std::string& host, std::uint16_t port, int timeoutMs)
{
    std::unique_ptr<platform::TcpConnection> connection =
        platform::TcpConnection::Connect(host, port, timeoutMs);
    if (!connection)
        return nullptr;
    return std::unique_ptr<TTcpLogSink>(new TTcpLogSink(std::move(connection)));
}

TTcpLogSink::~TTcpLogSink()
{
    // Give lines still buffered a short, bounded chance to leave.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseFlushMs);
    while (!pending_.empty() && Flush()) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0 || !connection_->WaitWritable(static_cast<int>(left)))
            break;
    }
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
    // What the socket does not take now waits for the next line; a viewer
    // that has gone away drops the connection, never raises SIGPIPE.
    std::size_t sent = 0;
    const bool alive = connection_->Send(pending_.data(), pending_.size(), sent) !=
                       platform::TcpConnection::SendResult::Closed;
    pending_.erase(0, sent);
    if (!alive)
        pending_.clear();
    return alive;
}

}  // namespace qmlog
