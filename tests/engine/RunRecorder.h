#pragma once
// A run's observer for the engine tests: what a run reports is kept, and
// what it asks is answered as the test says.

#include "engine/DBConvert.h"

#include <functional>
#include <string>

namespace enginetest {

class RunRecorder : public RunObserver {
public:
    // Each runs, when set, where the run calls the observer.
    std::function<void(const std::string& Text, int Position, int Maximum)> OnProgress;
    std::function<void()> OnPendingEvents;
    std::function<void(const std::string& Message)> OnRecordError;  // none: standard error
    bool Cancel = false;                                            // the answer to CancelRequested

    RunSummary Summary;                              // the last run's, however it ended
    RunOutcome Outcome = RunOutcome::SourceMissing;  // the last run's that returned

    void Progress(const std::string& Text, int Position, int Maximum) override
    {
        if (OnProgress)
            OnProgress(Text, Position, Maximum);
    }
    bool CancelRequested() override { return Cancel; }
    void ProcessPendingEvents() override
    {
        if (OnPendingEvents)
            OnPendingEvents();
    }
    void RecordError(const std::string& Message) override
    {
        if (OnRecordError)
            OnRecordError(Message);
        else
            RunObserver::RecordError(Message);
    }
    void RunEnded(const RunSummary& Ended) override { Summary = Ended; }

    // A run observed here; true when it found its source.
    bool Convert(const std::string& source, const std::string& dest, MapFormat sourceFormat,
                 MapFormat destFormat, bool repair = false)
    {
        Outcome = ConvertMap({source, dest, sourceFormat, destFormat, repair}, *this).Outcome;
        return Outcome != RunOutcome::SourceMissing;
    }
    bool Repair(const std::string& file, MapFormat format)
    {
        Outcome = RepairMap(file, format, *this).Outcome;
        return Outcome != RunOutcome::SourceMissing;
    }
};

}  // namespace enginetest
