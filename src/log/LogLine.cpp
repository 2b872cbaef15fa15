/*
 * Builds the six-field, tab-separated line: a UTC millisecond timestamp, then the escaped
 * application, session, title and text around the kind's fixed name. Escaping turns every tab and
 * LF inside a field into two characters, so the only raw tabs are separators and the only raw LF
 * ends the line.
 */
#include "log/LogLine.h"

#include "platform/Time.h"

#include <cstdio>
#include <ctime>

namespace qmlog {

const char* KindName(TLogEntryKind kind)
{
    switch (kind) {
    case TLogEntryKind::Separator:
        return "SEPARATOR";
    case TLogEntryKind::EnterMethod:
        return "ENTER";
    case TLogEntryKind::LeaveMethod:
        return "LEAVE";
    case TLogEntryKind::Message:
        return "MESSAGE";
    case TLogEntryKind::Sql:
        return "SQL";
    }
    // A value outside the enumerators falls back to MESSAGE.
    return "MESSAGE";
}

std::string EscapeField(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Read as unsigned so that bytes of 0x80 and above compare above 0x20 and pass through
        // unchanged.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            // Byte 0x01 becomes "\x01"; the 5-byte buffer holds the four characters and the NUL.
            if (c < 0x20 || c == 0x7F) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            } else {
                out += ch;
            }
        }
    }
    return out;
}

std::string FormatTimestamp(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    long millis = static_cast<long>(ms % 1000);
    // Division truncates toward zero, so times before the epoch need borrowing: -1500 ms gives
    // seconds -1 and millis -500, corrected to -2 and 500, which prints 23:59:58.500 on the day
    // before the epoch.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    std::tm utc{};
    platform::UtcCalendar(seconds, utc);
    char text[64];
    // std::tm counts years from 1900 and months from 0.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

std::string FormatLogLine(std::chrono::system_clock::time_point when, std::string_view app,
                          std::string_view session, TLogEntryKind kind, std::string_view title,
                          std::string_view text)
{
    std::string line = FormatTimestamp(when);
    line += '\t';
    line += EscapeField(app);
    line += '\t';
    line += EscapeField(session);
    line += '\t';
    line += KindName(kind);
    line += '\t';
    line += EscapeField(title);
    line += '\t';
    line += EscapeField(text);
    line += '\n';
    return line;
}

}  // namespace qmlog
