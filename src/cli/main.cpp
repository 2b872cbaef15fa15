// quenmark-convert: converts, repairs or compares maps from the command line.

#include "cli/CliOptions.h"
#include "cli/ConsoleObserver.h"
#include "cli/PasswordSource.h"
#include "db/DbError.h"
#include "engine/DBConvert.h"
#include "engine/MapComparison.h"
#include "log/Log.h"
#include "platform/Console.h"
#include "platform/Paths.h"
#include "util/Version.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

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

void PrintSkippedTables(const RunSummary& summary)
{
    for (const std::string& name : summary.SkippedTables)
        std::fprintf(stderr, "quenmark-convert: skipped table \"%s\": its name holds a blank\n",
                     name.c_str());
    for (const TLinkedTable& link : summary.LinkedTables)
        std::fprintf(stderr, "quenmark-convert: skipped linked table \"%s\": its rows are in %s\n",
                     link.Name.c_str(), link.Target.empty() ? "another database" : link.Target.c_str());
}

// Values changed to fit their columns are a warning too: counted even with
// -q, each named in the log.
void PrintChangedValues(const RunSummary& summary)
{
    long long n = summary.ChangedValues;
    if (n == 1)
        std::fprintf(stderr, "1 value was changed to fit its column; see the log\n");
    else if (n > 1)
        std::fprintf(stderr, "%lld values were changed to fit their columns; see the log\n", n);
}

void PrintSummary(const RunSummary& summary, bool repair)
{
    std::printf("%s %d table(s) and %lld row(s) into %s in %.1f s\n", repair ? "Repaired" : "Converted",
                summary.Tables, summary.Rows, summary.DestinationFile.c_str(), summary.Seconds);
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

TPasswordRequest PasswordsFrom(PasswordSource& passwords)
{
    return
        [&passwords](const std::string& fileName, bool wrong) { return passwords.Request(fileName, wrong); };
}

int Compare(const CliOptions& options, PasswordSource& passwords)
{
    for (const std::string& file : {options.source, options.destination})
        if (!platform::IsRegularFile(file)) {
            std::fprintf(stderr, "quenmark-convert: map not found: %s\n", file.c_str());
            return kSourceMissing;
        }
    try {
        MapComparison comparison =
            CompareMaps(options.source, options.sourceFormat, options.destination, options.destFormat,
                        MapRelation::None, PasswordsFrom(passwords));
        return PrintComparison(comparison, "first", options.source, "second", options.destination)
                   ? kSuccess
                   : kMapsDiffer;
    } catch (const EPasswordError& e) {
        return ReportPasswordError(e, passwords);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quenmark-convert: %s\n", e.what());
        return kFailed;
    }
}

// Compares the run's source and destination and prints what differs: true
// when they match, nothing when they cannot be compared (said on standard
// error).  The source's tables the run summed as it read them are not read
// again.
std::optional<bool> Verify(const CliOptions& options, const RunResult& result, PasswordSource& passwords)
{
    const RunSummary& summary = result.Summary;
    const bool repair = options.action == CliOptions::Action::Repair;
    try {
        MapComparison comparison =
            CompareMaps(summary.SourceFile, options.sourceFormat, summary.DestinationFile, options.destFormat,
                        repair ? MapRelation::Repair : MapRelation::Conversion, PasswordsFrom(passwords),
                        result.SourceDigests);
        bool verified =
            PrintComparison(comparison, "source", summary.SourceFile, "destination", summary.DestinationFile);
        // A changed value is a difference the run made, whether or not
        // the comparison's normalisations would let it pass.
        if (summary.ChangedValues > 0) {
            std::printf("The run changed %lld value(s) to fit their columns.\n", summary.ChangedValues);
            verified = false;
        }
        return verified;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quenmark-convert: cannot verify the run: %s\n", e.what());
        return std::nullopt;
    }
}

// The closing lines of a run that ended without an exception, and the
// program's exit status.
int ReportRun(const CliOptions& options, const RunResult& result, const ConsoleObserver& observer,
              PasswordSource& passwords)
{
    const RunSummary& summary = result.Summary;
    if (result.Outcome == RunOutcome::SourceMissing) {
        std::fprintf(stderr, "quenmark-convert: source map not found: %s\n", options.source.c_str());
        return kSourceMissing;
    }
    // A skipped table is a warning, not progress: it is named even with -q.
    PrintSkippedTables(summary);
    PrintChangedValues(summary);
    // A Ctrl-C the run did not take in time came too late: the run finished.
    if (result.Outcome == RunOutcome::Cancelled) {
        std::fprintf(stderr, "quenmark-convert: cancelled; nothing was changed\n");
        return kCancelled;
    }
    if (summary.Tables == 0)
        std::fprintf(stderr,
                     "quenmark-convert: nothing to copy: %s holds no table to convert; %s is an empty map\n",
                     options.source.c_str(), summary.DestinationFile.c_str());
    bool verified = true;
    if (options.verify) {
        std::optional<bool> matched = Verify(options, result, passwords);
        if (!matched)
            return kFailed;
        verified = *matched;
    }
    if (!options.quiet)
        PrintSummary(summary, options.action == CliOptions::Action::Repair);
    if (observer.RecordErrors() > 0)
        std::fprintf(stderr, "quenmark-convert: %d record(s) could not be copied\n", observer.RecordErrors());
    if (!verified)
        return kMapsDiffer;
    return observer.RecordErrors() > 0 ? kRecordErrors : kSuccess;
}

int ConvertOrRepair(const CliOptions& options, PasswordSource& passwords)
{
    ConsoleObserver observer(passwords, options.quiet);
    ConsoleObserver::CatchInterrupts();
    RunResult result;
    try {
        if (options.action == CliOptions::Action::Repair)
            result = RepairMap(options.source, options.sourceFormat, observer, options.verify);
        else
            result = ConvertMap({options.source, options.destination, options.sourceFormat,
                                 options.destFormat, false, options.verify},
                                observer);
    } catch (const EPasswordError& e) {
        observer.FinishProgress();
        return ReportPasswordError(e, passwords);
    } catch (const std::exception& e) {
        observer.FinishProgress();
        PrintSkippedTables(observer.Summary());
        PrintChangedValues(observer.Summary());
        std::fprintf(stderr, "quenmark-convert: %s\n", e.what());
        return kFailed;
    }
    observer.FinishProgress();
    return ReportRun(options, result, observer, passwords);
}

// Reads the command line into `options` and, for an action that may meet a
// protected map, the password source into `passwords`.  The exit status
// when the program ends here: a command line it cannot use, --help,
// --version.
std::optional<int> ReadCommandLine(int argc, char** argv, CliOptions& options,
                                   std::unique_ptr<PasswordSource>& passwords)
{
    try {
        options = ParseCliOptions(platform::Utf8Arguments(argc, argv),
                                  platform::Utf8FromPath(std::filesystem::current_path()));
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
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    platform::PrepareConsole();
    CliOptions options;
    std::unique_ptr<PasswordSource> passwords;
    if (std::optional<int> status = ReadCommandLine(argc, argv, options, passwords))
        return *status;

    SiEnable(true);
    if (options.action == CliOptions::Action::Compare)
        return Compare(options, *passwords);
    return ConvertOrRepair(options, *passwords);
}
