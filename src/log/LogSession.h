#pragma once
// A named logging session: the entries a program writes.
//
//   separator            LogSeparator()
//   method entered       EnterMethod("Creating Table ", table)
//   method left          LeaveMethod("Leaving create table")
//   message              LogMessage("Default value: Orig: ", orig, " New: ", d)
//   formatted message    LogFmtMessage("Field %s Type %s from %d", ...)
//   SQL with a title     LogSql("Creating Table", statement)
//
// EnterMethod, LeaveMethod and LogMessage take any number of text pieces and
// join them only when the kit is enabled; LogFmtMessage formats (printf
// style) only when enabled.  Callers that build a text at some cost of their
// own can test IsOn() first.  No call ever raises.

#include "log/LogKit.h"

#include <initializer_list>
#include <string>
#include <string_view>

#if defined(__GNUC__)
#define QM_LOG_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QM_LOG_PRINTF(fmt, args)
#endif

namespace qmlog {

class TLogSession {
public:
    TLogSession(TLogKit& kit, std::string name) : kit_(kit), name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    bool IsOn() const { return kit_.Enabled(); }

    void LogSeparator();

    template <class... Parts>
    void EnterMethod(const Parts&... parts)
    {
        if (IsOn())
            Send(TLogEntryKind::EnterMethod, {}, Join({std::string_view(parts)...}));
    }

    template <class... Parts>
    void LeaveMethod(const Parts&... parts)
    {
        if (IsOn())
            Send(TLogEntryKind::LeaveMethod, {}, Join({std::string_view(parts)...}));
    }

    template <class... Parts>
    void LogMessage(const Parts&... parts)
    {
        if (IsOn())
            Send(TLogEntryKind::Message, {}, Join({std::string_view(parts)...}));
    }

    void LogFmtMessage(const char* format, ...) QM_LOG_PRINTF(2, 3);

    void LogSql(std::string_view title, std::string_view sql);

private:
    static std::string Join(std::initializer_list<std::string_view> parts);
    void Send(TLogEntryKind kind, std::string_view title, std::string_view text);

    TLogKit& kit_;
    std::string name_;
};

}  // namespace qmlog
