/*
 * Implements the sessions' non-template calls: each checks the kit's switch, builds its text, and
 * hands kind, title and text to the kit's Write under the session's name.
 */
#include "log/LogSession.h"

#include <cstdarg>
#include <cstdio>

namespace qmlog {

void TLogSession::LogSeparator()
{
    if (IsOn())
        Send(TLogEntryKind::Separator, {}, {});
}

void TLogSession::LogFmtMessage(const char* format, ...)
{
    if (!IsOn() || !format)
        return;
    std::string text;
    try {
        char small[256];
        va_list args;
        va_start(args, format);
        // vsnprintf returns the full length needed even when truncated, so a 300-character result
        // gives n = 300 and takes the second pass.
        int n = std::vsnprintf(small, sizeof small, format, args);
        va_end(args);
        if (n < 0)
            return;  // a format the C library cannot apply: the entry is lost
        if (static_cast<std::size_t>(n) < sizeof small) {
            text.assign(small, static_cast<std::size_t>(n));
        } else {
            // One extra byte for the NUL that vsnprintf writes, trimmed off afterwards; va_start
            // is called again because the first pass consumed the arguments.
            text.resize(static_cast<std::size_t>(n) + 1);
            va_start(args, format);
            std::vsnprintf(text.data(), text.size(), format, args);
            va_end(args);
            text.resize(static_cast<std::size_t>(n));
        }
    } catch (...) {
        return;
    }
    Send(TLogEntryKind::Message, {}, text);
}

void TLogSession::LogSql(std::string_view title, std::string_view sql)
{
    if (IsOn())
        Send(TLogEntryKind::Sql, title, sql);
}

std::string TLogSession::Join(std::initializer_list<std::string_view> parts)
{
    std::string text;
    try {
        std::size_t size = 0;
        for (std::string_view p : parts)
            size += p.size();
        text.reserve(size);
        for (std::string_view p : parts)
            text += p;
    } catch (...) {
        // When allocation fails, the entry is still sent, with empty text.
        text.clear();
    }
    return text;
}

void TLogSession::Send(TLogEntryKind kind, std::string_view title, std::string_view text)
{
    kit_.Write(name_, kind, title, text);
}

}  // namespace qmlog
