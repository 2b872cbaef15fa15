/*
 * Gives RunObserver its defaults and routes the engine's calls through the run's context to its
 * observer. Without an observer, progress and event calls do nothing and a cancel is never
 * requested, but a record error still reaches standard error. ExecuteDestinationSQL logs any
 * failing direct statement and raises it again as an EConvertError.
 */
#include "engine/DBConvert.h"
#include "engine/EngineError.h"
#include "log/Log.h"

#include <iostream>

void RunObserver::Progress(const std::string&, int, int) {}

bool RunObserver::CancelRequested()
{
    return false;
}

void RunObserver::ProcessPendingEvents() {}

void RunObserver::RecordError(const std::string& Message)
{
    std::cerr << Message << '\n';
}

std::optional<std::string> RunObserver::PasswordRequest(const std::string&, bool)
{
    return std::nullopt;
}

void RunObserver::RunEnded(const RunSummary&) {}

TPasswordRequest RunObserver::Passwords()
{
    // The lambda captures this, so the function it returns must not outlive the observer.
    return [this](const std::string& FileName, bool Wrong) { return PasswordRequest(FileName, Wrong); };
}

void ReportProgress(ConversionContext& Context, const std::string& Text, int Position, int Maximum)
{
    if (Context.Observer)
        Context.Observer->Progress(Text, Position, Maximum);
}

bool CancelRequested(ConversionContext& Context)
{
    return Context.Observer && Context.Observer->CancelRequested();
}

void ProcessPendingEvents(ConversionContext& Context)
{
    if (Context.Observer)
        Context.Observer->ProcessPendingEvents();
}

void ReportRecordError(ConversionContext& Context, const std::string& Message)
{
    // With no observer, a temporary default observer writes the message, so a record error is
    // still shown.
    if (Context.Observer)
        Context.Observer->RecordError(Message);
    else
        RunObserver().RecordError(Message);
}

void ExecuteDestinationSQL(ConversionContext& Context, const std::string& SQL)
{
    try {
        Context.DestinationConnection->ExecuteDirect(SQL);
    } catch (const std::exception& e) {
        // The statement goes to the log, for whoever looks into the failure;
        // the user sees the store's message.
        SiMain().LogSql(std::string("Failed: ") + e.what(), SQL);
        // Only the store's message goes on; the type of the original exception is not kept.
        throw EConvertError(e.what());
    }
}
