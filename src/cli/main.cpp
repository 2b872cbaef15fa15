// quenmark-convert: converts or repairs a map from the command line.

#include "cli/CliOptions.h"
#include "cli/ProgressLine.h"
#include "engine/DBConvert.h"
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

}  // namespace

int main(int argc, char** argv)
{
    CliOptions options;
    try {
        options = ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc),
                                  std::filesystem::current_path().string());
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

    bool found;
    try {
        if (options.action == CliOptions::Action::Repair)
            found = RepairMap(options.source, options.sourceFormat);
        else
            found = ConvertMap(options.source, options.destination, options.sourceFormat, options.destFormat,
                               false);
    } catch (const std::exception& e) {
        progress.Finish();
        std::fprintf(stderr, "quenmark-convert: %s\n", e.what());
        return kFailed;
    }
    progress.Finish();

    if (!found) {
        std::fprintf(stderr, "quenmark-convert: source map not found: %s\n", options.source.c_str());
        return kSourceMissing;
    }
    TakeInterrupt();
    if (CancelRequested) {
        std::fprintf(stderr, "quenmark-convert: cancelled; the tables copied so far are kept\n");
        return kCancelled;
    }
    if (recordErrors > 0) {
        std::fprintf(stderr, "quenmark-convert: %d record(s) could not be copied\n", recordErrors);
        return kRecordErrors;
    }
    return kSuccess;
}
