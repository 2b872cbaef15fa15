#pragma once
// Where the entries of a log kit go, and how that is chosen.
//
// A connection string names one target:
//   tcp()                                   the log viewer at 127.0.0.1:4228
//   tcp(host=127.0.0.1, port=4228, timeout=200)
//                                           host: a numeric IPv4 address;
//                                           port: 1-65535; timeout: the
//                                           connect timeout in ms, 1-10000
//   file(filename=/path/to/run.log)         append lines to a file (a name
//                                           holding "," or ")" goes through
//                                           QM_LOG_FILE instead)
//   none()                                  no output
// Options may come in any order and each may be left out.
//
// The environment picks the target of the program's kit:
//   QM_LOG_FILE=<file>         entries are appended to that file, no TCP
//   QM_LOG_CONNECTIONS=<s>     a connection string as above
//   neither                    tcp()

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qmlog {

inline constexpr const char* kDefaultHost = "127.0.0.1";
inline constexpr std::uint16_t kDefaultPort = 4228;
inline constexpr int kDefaultConnectTimeoutMs = 200;
inline constexpr int kMaxConnectTimeoutMs = 10000;
inline constexpr const char* kFileVariable = "QM_LOG_FILE";
inline constexpr const char* kConnectionsVariable = "QM_LOG_CONNECTIONS";

struct TLogTarget {
    enum class Kind { None, Tcp, File };
    Kind kind = Kind::Tcp;
    std::string host = kDefaultHost;
    std::uint16_t port = kDefaultPort;
    int timeoutMs = kDefaultConnectTimeoutMs;
    std::string fileName;

    static TLogTarget None()
    {
        TLogTarget t;
        t.kind = Kind::None;
        return t;
    }
    static TLogTarget Tcp(std::uint16_t port, std::string host = kDefaultHost)
    {
        TLogTarget t;
        t.port = port;
        t.host = std::move(host);
        return t;
    }
    static TLogTarget File(std::string name)
    {
        TLogTarget t;
        t.kind = Kind::File;
        t.fileName = std::move(name);
        return t;
    }
};

// The target a connection string names; nothing when it is malformed.
std::optional<TLogTarget> ParseConnections(std::string_view connections);

// The target the environment chooses (see above).  A malformed
// QM_LOG_CONNECTIONS gives no output rather than a failure.
TLogTarget TargetFromEnvironment();

}  // namespace qmlog
