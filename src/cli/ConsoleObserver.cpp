#include "cli/ConsoleObserver.h"

#include "platform/Console.h"

#include <csignal>
#include <cstdio>

namespace {

// Set by the signal handler, read by the run's observer: the one thing a
// handler may safely write.
volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int)
{
    interrupted = 1;
    // A second Ctrl-C ends the program at once.
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

ConsoleObserver::ConsoleObserver(PasswordSource& passwords, bool quiet)
    : passwords_(passwords), quiet_(quiet), progress_(stderr, platform::IsTerminal(platform::Stream::Error))
{}

void ConsoleObserver::CatchInterrupts()
{
    std::signal(SIGINT, OnInterrupt);
}

void ConsoleObserver::TakeInterrupt()
{
    if (interrupted)
        cancelled_ = true;
}

void ConsoleObserver::Progress(const std::string& Text, int Position, int Maximum)
{
    TakeInterrupt();
    if (!quiet_)
        progress_.Report(Text, Position, Maximum);
}

void ConsoleObserver::ProcessPendingEvents()
{
    TakeInterrupt();
}

void ConsoleObserver::RecordError(const std::string& Message)
{
    ++recordErrors_;
    progress_.Finish();
    std::fprintf(stderr, "%s\n", Message.c_str());
}

std::optional<std::string> ConsoleObserver::PasswordRequest(const std::string& FileName, bool Wrong)
{
    return passwords_.Request(FileName, Wrong);
}
