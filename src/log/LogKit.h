#pragma once
// The logging kit: a switch, the application name, and one transport shared
// by the kit's sessions (see LogTarget.h for where entries go and LogLine.h
// for their wire form).
//
// A kit is created disabled.  While disabled, nothing is formatted, nothing
// is opened and every call returns at once.  The transport is opened once, at
// the first entry written while enabled; when that fails (no viewer
// listening), or the transport fails later (the viewer goes away), the kit
// stays silent for the rest of the run.  Logging never raises.

#include "log/LogLine.h"
#include "log/LogSink.h"
#include "log/LogTarget.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace qmlog {

// The program file's name without its folder (and without ".exe").
std::string ProgramFileName();

class TLogKit {
public:
    // The application name defaults to the program file's name; the target to
    // what the environment chooses.
    TLogKit();
    TLogKit(std::string appName, TLogTarget target);
    ~TLogKit();
    TLogKit(const TLogKit&) = delete;
    TLogKit& operator=(const TLogKit&) = delete;

    bool Enabled() const { return enabled_.load(std::memory_order_relaxed); }
    void SetEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }

    const std::string& AppName() const { return appName_; }

    // Replaces the target; the transport is opened afresh at the next entry.
    void SetTarget(TLogTarget target);
    // The same from a connection string; false, and no output, when malformed.
    bool SetConnections(std::string_view connections);

    // How often a transport has been opened or tried (for diagnostics).
    int ConnectAttempts() const;

    // Writes one entry.  Callers check Enabled() first; the sessions do.
    void Write(std::string_view session, TLogEntryKind kind, std::string_view title, std::string_view text);

private:
    std::atomic<bool> enabled_{false};
    std::string appName_;
    mutable std::mutex mutex_;
    TLogTarget target_;
    std::unique_ptr<TLogSink> sink_;
    bool opened_ = false;  // the one attempt for this target has been made
    int attempts_ = 0;
};

}  // namespace qmlog
