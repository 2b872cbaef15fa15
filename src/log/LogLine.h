#pragma once
// The wire form of one log entry: a single text line, the same on the TCP
// connection and in a log file.
//
//   time <TAB> application <TAB> session <TAB> kind <TAB> title <TAB> text <LF>
//
//   time         UTC, "yyyy-mm-ddThh:mm:ss.zzzZ"
//   application  the program file's name without folder
//   session      the session's name, "Main"
//   kind         SEPARATOR, ENTER, LEAVE, MESSAGE or SQL
//   title        the SQL entry's title; empty for every other kind
//   text         the entry's text; empty for a separator
//
// Inside a field a backslash is written "\\", a tab "\t", LF "\n", CR "\r"
// and any other byte below 32 (and 127) "\xHH"; all other bytes, UTF-8
// included, pass unchanged.  A line therefore always has exactly six fields.

#include <chrono>
#include <string>
#include <string_view>

namespace qmlog {

enum class TLogEntryKind { Separator, EnterMethod, LeaveMethod, Message, Sql };

// The kind's name on the wire.
const char* KindName(TLogEntryKind kind);

// A field with tabs, line breaks, backslashes and control bytes escaped.
std::string EscapeField(std::string_view text);

// "2026-12-13T00:45:01.123Z"
std::string FormatTimestamp(std::chrono::system_clock::time_point when);

// One complete line, ending in LF.
std::string FormatLogLine(std::chrono::system_clock::time_point when, std::string_view app,
                          std::string_view session, TLogEntryKind kind, std::string_view title,
                          std::string_view text);

}  // namespace qmlog
