// quenmark-convert: converts, repairs or compares maps from the command line.

#include "cli/CliOptions.h"
#include "cli/PasswordInput.h"
#include "cli/ProgressLine.h"
#include "db/DbError.h"
#include "engine/DBConvert.h"
#include "engine/MapComparison.h"
#include "log/Log.h"
#include "util/Version.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <unistd.h>

namespace {

enum ExitStatus {
    kSuccess = 0,
    kFailed = 1,
    kUsage = 2,
    kSourceMissing = 3,
    kRecordErrors = 4,
    kMapsDiffer = 5,
    kCancelled = 130,
};

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int)
{
    interrupted = 1;
    // A second Ctrl-C ends the program at once.
    std::signal(SIGINT, SIG_DFL);
}

void TakeInterrupt()
{
    if (interrupted)
        CancelRequested = true;
}

// Answers the engine's password requests: the --password-file line, or the
// terminal (three tries); a password that opened one map is tried first on
// the next (a repair's backup, the maps a verification reopens).
class PasswordSource {
public:
    explicit PasswordSource(const std::string& passwordFile)
    {
        if (passwordFile.empty())
            return;
        bool othersCanRead = false;
        fromFile_ = ReadPasswordFile(passwordFile, othersCanRead);
        hasFile_ = true;
        if (othersCanRead)
            std::fprintf(stderr, "quenmark-convert: warning: other users can read the password file %s\n",
                         passwordFile.c_str());
    }
    ~PasswordSource()
    {
        Wipe(fromFile_);
        Wipe(last_);
    }

    std::optional<std::string> Request(const std::string& fileName, bool wrong)
    {
        if (!wrong && !last_.empty())
            return last_;
        if (hasFile_) {
            if (wrong || fromFile_.empty())
                return std::nullopt;
            return fromFile_;
        }
        if (wrong && ++wrongAnswers_ >= kTries)
            return std::nullopt;
        std::string prompt = (wrong ? "Wrong password. Password for " : "Password for ") + fileName + ": ";
        std::optional<std::string> answer = AskPasswordOnTerminal(prompt, &promptSignal_);
        if (!answer || answer->empty())
            return std::nullopt;
        Wipe(last_);
        last_ = *answer;
        Wipe(*answer);
        return last_;
    }

    // The signal that ended a prompt (Ctrl-C, SIGTERM...), 0 when none did.
    int PromptSignal() const { return promptSignal_; }

private:
    static constexpr int kTries = 3;
    int promptSignal_ = 0;
    std::string fromFile_;
    bool hasFile_ = false;
    std::string last_;
    int wrongAnswers_ = 0;
};

int ReportPasswordError(const EPasswordError& e, const PasswordSource& passwords)
{
    // A signal at the prompt ends the run like a cancel, with the status a
    // shell gives a program that signal ended (130 for Ctrl-C).
    if (int signal = passwords.PromptSignal()) {
        std::fprintf(stderr, "quenmark-convert: cancelled at the password prompt; nothing was changed\n");
        return 128 + signal;
    }
    if (e.Missing)
        std::fprintf(stderr,
                     "quenmark-convert: %s is protected by a password: give it with --password-file FILE, "
                     "or run on a terminal to be asked for it. Nothing was written.\n",
                     e.FileName.c_str());
    else
        std::fprintf(stderr, "quenmark-convert: the password for %s is wrong. Nothing was written.\n",
                     e.FileName.c_str());
    return kFailed;
}

void PrintSkippedTables()
{
    for (const std::string& name : LastRun.SkippedTables)
        std::fprintf(stderr, "quenmark-convert: skipped table \"%s\": its name holds a blank\n",
                     name.c_str());
    for (const TLinkedTable& link : LastRun.LinkedTables)
        std::fprintf(stderr, "quenmark-convert: skipped linked table \"%s\": its rows are in %s\n",
                     link.Name.c_str(), link.Target.empty() ? "another database" : link.Target.c_str());
}

// Values changed to fit their columns are a warning too: counted even with
// -q, each named in the log.
void PrintChangedValues()
{
    long long n = LastRun.ChangedValues;
    if (n == 1)
        std::fprintf(stderr, "1 value was changed to fit its column; see the log\n");
    else if (n > 1)
        std::fprintf(stderr, "%lld values were changed to fit their columns; see the log\n", n);
}

void PrintSummary(bool repair)
{
    std::printf("%s %d table(s) and %lld row(s) into %s in %.1f s\n", repair ? "Repaired" : "Converted",
                LastRun.Tables, LastRun.Rows, LastRun.DestinationFile.c_str(), LastRun.Seconds);
}

// Prints the comparison; true when the maps match.
bool PrintComparison(const MapComparison& comparison, const std::string& firstLabel,
                     const std::string& firstFile, const std::string& secondLabel,
                     const std::string& secondFile)
{
    std::printf("%s: %s\n%s: %s\n%s", firstLabel.c_str(), firstFile.c_str(), secondLabel.c_str(),
                secondFile.c_str(), FormatComparison(comparison, firstLabel, secondLabel).c_str());
    return !comparison.Differs();
}

int Compare(const CliOptions& options)
{
    for (const std::string& file : {options.source, options.destination})
        if (!std::filesystem::is_regular_file(file)) {
            std::fprintf(stderr, "quenmark-convert: map not found: %s\n", file.c_str());
            return kSourceMissing;
        }
    MapComparison comparison = CompareMaps(options.source, options.sourceFormat, options.destination,
                                           options.destFormat, MapRelation::None);
    return PrintComparison(comparison, "first", options.source, "second", options.destination) ? kSuccess
                                                                                               : kMapsDiffer;
}

}  // namespace

int main(int argc, char** argv)
{
    CliOptions options;
    std::unique_ptr<PasswordSource> passwords;
    try {
        options = ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc),
                                  std::filesystem::current_path().string());
        if (options.action == CliOptions::Action::Convert || options.action == CliOptions::Action::Repair ||
            options.action == CliOptions::Action::Compare)
            passwords = std::make_unique<PasswordSource>(options.passwordFile);
    } catch (const CliUsageError& e) {
        std::fprintf(stderr, "quenmark-convert: %s\n\n%s", e.message.c_str(), kCliUsage);
        return kUsage;
    }
    if (options.action == CliOptions::Action::Help) {
        std::fputs(kCliUsage, stdout);
        return kSuccess;
    }
    if (options.action == CliOptions::Action::Version) {
        std::printf("quenmark-convert %s\n", qm::kVersion);
        return kSuccess;
    }

    SiEnable(true);
    PasswordRequest = [&](const std::string& fileName, bool wrong) {
        return passwords->Request(fileName, wrong);
    };
    if (options.action == CliOptions::Action::Compare) {
        try {
            return Compare(options);
        } catch (const EPasswordError& e) {
            return ReportPasswordError(e, *passwords);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quenmark-convert: %s\n", e.what());
            return kFailed;
        }
    }

    ProgressLine progress(stderr, isatty(STDERR_FILENO) != 0);
    ProgressCallback = [&](const std::string& text, int position, int maximum) {
        TakeInterrupt();
        if (!options.quiet)
            progress.Report(text, position, maximum);
    };
    ProcessPendingEvents = TakeInterrupt;
    int recordErrors = 0;
    RecordErrorHandler = [&](const std::string& message) {
        ++recordErrors;
        progress.Finish();
        std::fprintf(stderr, "%s\n", message.c_str());
    };
    std::signal(SIGINT, OnInterrupt);
    CancelRequested = false;

    bool repair = options.action == CliOptions::Action::Repair;
    bool found;
    try {
        if (repair)
            found = RepairMap(options.source, options.sourceFormat);
        else
            found = ConvertMap(options.source, options.destination, options.sourceFormat, options.destFormat,
                               false);
    } catch (const EPasswordError& e) {
        progress.Finish();
        return ReportPasswordError(e, *passwords);
    } catch (const std::exception& e) {
        progress.Finish();
        PrintSkippedTables();
        PrintChangedValues();
        std::fprintf(stderr, "quenmark-convert: %s\n", e.what());
        return kFailed;
    }
    progress.Finish();

    if (!found) {
        std::fprintf(stderr, "quenmark-convert: source map not found: %s\n", options.source.c_str());
        return kSourceMissing;
    }
    // A skipped table is a warning, not progress: it is named even with -q.
    PrintSkippedTables();
    PrintChangedValues();
    // A Ctrl-C the run did not take in time came too late: the run finished.
    if (CancelRequested) {
        std::fprintf(stderr, "quenmark-convert: cancelled; nothing was changed\n");
        return kCancelled;
    }
    if (LastRun.Tables == 0)
        std::fprintf(stderr,
                     "quenmark-convert: nothing to copy: %s holds no table to convert; %s is an empty map\n",
                     options.source.c_str(), LastRun.DestinationFile.c_str());
    bool verified = true;
    if (options.verify) {
        try {
            MapComparison comparison =
                CompareMaps(LastRun.SourceFile, options.sourceFormat, LastRun.DestinationFile,
                            options.destFormat, repair ? MapRelation::Repair : MapRelation::Conversion);
            verified = PrintComparison(comparison, "source", LastRun.SourceFile, "destination",
                                       LastRun.DestinationFile);
            // A changed value is a difference the run made, whether or not
            // the comparison's normalisations would let it pass.
            if (LastRun.ChangedValues > 0) {
                std::printf("The run changed %lld value(s) to fit their columns.\n", LastRun.ChangedValues);
                verified = false;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quenmark-convert: cannot verify the run: %s\n", e.what());
            return kFailed;
        }
    }
    if (!options.quiet)
        PrintSummary(repair);
    if (recordErrors > 0)
        std::fprintf(stderr, "quenmark-convert: %d record(s) could not be copied\n", recordErrors);
    if (!verified)
        return kMapsDiffer;
    return recordErrors > 0 ? kRecordErrors : kSuccess;
}
