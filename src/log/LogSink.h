#pragma once
// The transports that carry finished log lines: a TCP connection to the log
// viewer and a file.  Neither ever blocks a run for long, raises, or lets the
// process receive SIGPIPE.

#include "log/LogTarget.h"
#include "platform/File.h"
#include "platform/Socket.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace qmlog {

class TLogSink {
public:
    virtual ~TLogSink() = default;
    // Sends one line.  False when the transport has failed for good; the kit
    // then drops the sink and stays silent.
    virtual bool Write(std::string_view line) = 0;
};

// Opens the transport for a target: one connection attempt, bounded by the
// target's timeout.  Null when it cannot be opened (no viewer listening, a
// file that cannot be created) or the target is "none".
std::unique_ptr<TLogSink> OpenSink(const TLogTarget& target);

// A non-blocking TCP connection.  Lines the socket cannot take at once wait in
// a buffer of at most kMaxPending bytes; a line that does not fit is dropped
// so that a slow viewer never slows the run.
class TTcpLogSink : public TLogSink {
public:
    static constexpr std::size_t kMaxPending = 1 << 20;
    static constexpr int kCloseFlushMs = 100;  // last chance for buffered lines at close

    // Connects with the given timeout; null when the viewer does not answer.
    static std::unique_ptr<TTcpLogSink> Connect(const std::string& host, std::uint16_t port, int timeoutMs);
    ~TTcpLogSink() override;
    bool Write(std::string_view line) override;

    std::size_t DroppedLines() const { return dropped_; }

private:
    explicit TTcpLogSink(std::unique_ptr<platform::TcpConnection> connection)
        : connection_(std::move(connection))
    {}
    bool Flush();  // false when the connection has failed

    std::unique_ptr<platform::TcpConnection> connection_;
    std::string pending_;
    std::size_t dropped_ = 0;
};

// Appends each line to a file at once, so that a crash leaves the log whole.
// A pipe (QM_LOG_FILE=/dev/stderr in a pipeline, a named pipe) is written
// without blocking and without SIGPIPE; a pipe without reader is not opened.
class TFileLogSink : public TLogSink {
public:
    static std::unique_ptr<TFileLogSink> Open(const std::string& fileName);
    ~TFileLogSink() override;
    bool Write(std::string_view line) override;

private:
    explicit TFileLogSink(platform::File file) : file_(std::move(file)) {}
    platform::File file_;
};

}  // namespace qmlog
