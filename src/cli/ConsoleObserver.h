#pragma once
// quenmark-convert's side of a run: progress on standard error (none with
// -q), each record that could not be copied, a Ctrl-C taken as a cancel,
// the passwords of protected maps, and what the run did, kept for the
// closing lines.

#include "cli/PasswordSource.h"
#include "cli/ProgressLine.h"
#include "engine/RunProtocol.h"

class ConsoleObserver : public RunObserver {
public:
    ConsoleObserver(PasswordSource& passwords, bool quiet);

    // From now on a Ctrl-C asks the run to stop; a second one ends the
    // program at once.
    static void CatchInterrupts();

    void Progress(const std::string& Text, int Position, int Maximum) override;
    bool CancelRequested() override { return cancelled_; }
    void ProcessPendingEvents() override;
    void RecordError(const std::string& Message) override;
    std::optional<std::string> PasswordRequest(const std::string& FileName, bool Wrong) override;
    void RunEnded(const RunSummary& Summary) override { summary_ = Summary; }

    // Ends the progress bar's line before other output.
    void FinishProgress() { progress_.Finish(); }
    int RecordErrors() const { return recordErrors_; }
    // What the run did, however it ended.
    const RunSummary& Summary() const { return summary_; }

private:
    // A Ctrl-C is taken at the run's progress reports, as a cancel.
    void TakeInterrupt();

    PasswordSource& passwords_;
    bool quiet_;
    ProgressLine progress_;
    bool cancelled_ = false;
    int recordErrors_ = 0;
    RunSummary summary_;
};
