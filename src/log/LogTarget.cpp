/*
 * Parses connection strings of the form protocol(key=value, ...) into a target, starting from the
 * defaults and applying the options in turn, and picks the program's target from the environment.
 * An unknown protocol, an option without "=", an unknown key or an out-of-range value makes the
 * whole string fail.
 */
#include "log/LogTarget.h"

#include "platform/Process.h"
#include "platform/Socket.h"

#include <charconv>

namespace qmlog {

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// from_chars must consume the whole text, so "" or "42ms" fails; `out` is left untouched on any
// failure.
bool ParseNumber(std::string_view text, long min, long max, long& out)
{
    long value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value outside [min, max] is rejected, not clamped.
    if (ec != std::errc() || ptr != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

bool ApplyOption(TLogTarget& target, std::string_view key, std::string_view value)
{
    long number = 0;
    if (target.kind == TLogTarget::Kind::Tcp) {
        if (key == "host") {
            std::string host(value);
            // Only a numeric IPv4 address, as the platform check decides, is accepted; names are
            // not resolved.
            if (!platform::IsIpv4Address(host))
                return false;
            target.host = host;
            return true;
        }
        if (key == "port" && ParseNumber(value, 1, 65535, number)) {
            target.port = static_cast<std::uint16_t>(number);
            return true;
        }
        if (key == "timeout" && ParseNumber(value, 1, kMaxConnectTimeoutMs, number)) {
            target.timeoutMs = static_cast<int>(number);
            return true;
        }
        return false;
    }
    // The only option a file target accepts is a non-empty filename, and a none target accepts no
    // option at all.
    if (target.kind == TLogTarget::Kind::File && key == "filename" && !value.empty()) {
        target.fileName = std::string(value);
        return true;
    }
    return false;
}

}  // namespace

std::optional<TLogTarget> ParseConnections(std::string_view connections)
{
    std::string_view s = Trim(connections);
    std::size_t open = s.find('(');
    // An empty string fails at the find, before back() is read.
    if (open == std::string_view::npos || s.back() != ')')
        return std::nullopt;
    std::string_view protocol = Trim(s.substr(0, open));
    // Strips the parentheses: "tcp(port=1)" has open 3 and size 11, which leaves the 6 characters
    // "port=1".
    std::string_view options = s.substr(open + 1, s.size() - open - 2);

    TLogTarget target;
    if (protocol == "tcp")
        target.kind = TLogTarget::Kind::Tcp;
    else if (protocol == "file")
        target.kind = TLogTarget::Kind::File;
    else if (protocol == "none")
        target.kind = TLogTarget::Kind::None;
    else
        return std::nullopt;

    // A blank remainder ends the loop, so "tcp( )" gives the defaults and a trailing comma is
    // accepted; a repeated key keeps its last value.
    while (!Trim(options).empty()) {
        std::size_t comma = options.find(',');
        std::string_view option = options.substr(0, comma);
        options = comma == std::string_view::npos ? std::string_view() : options.substr(comma + 1);
        std::size_t equals = option.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        if (!ApplyOption(target, Trim(option.substr(0, equals)), Trim(option.substr(equals + 1))))
            return std::nullopt;
    }
    // A file target without a filename is rejected even when the syntax is correct.
    if (target.kind == TLogTarget::Kind::File && target.fileName.empty())
        return std::nullopt;
    return target;
}

TLogTarget TargetFromEnvironment()
{
    // QM_LOG_FILE wins over QM_LOG_CONNECTIONS; an empty value counts as unset.
    const std::string file = platform::EnvironmentVariable(kFileVariable);
    if (!file.empty())
        return TLogTarget::File(file);
    const std::string connections = platform::EnvironmentVariable(kConnectionsVariable);
    if (!connections.empty())
        return ParseConnections(connections).value_or(TLogTarget::None());
    return TLogTarget();
}

}  // namespace qmlog
