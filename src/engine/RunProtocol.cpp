#include "engine/DBConvert.h"
#include "engine/EngineError.h"
#include "log/Log.h"

TProgressCallback ProgressCallback;
bool CancelRequested = false;
std::function<void()> ProcessPendingEvents;
std::function<void(const std::string&)> RecordErrorHandler;
TPasswordRequest PasswordRequest;
RunSummary LastRun;

void ReportProgress(const std::string& Text, int Position, int Maximum)
{
    if (ProgressCallback)
        ProgressCallback(Text, Position, Maximum);
}

void ExecuteDestinationSQL(ConversionContext& Context, const std::string& SQL)
{
    try {
        Context.DestinationConnection->ExecuteDirect(SQL);
    } catch (const std::exception& e) {
        // The statement goes to the log, for whoever looks into the failure;
        // the user sees the store's message.
        SiMain().LogSql(std::string("Failed: ") + e.what(), SQL);
        throw EConvertError(e.what());
    }
}
