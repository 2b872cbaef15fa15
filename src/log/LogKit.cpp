#include "log/LogKit.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace qmlog {

std::string ProgramFileName()
{
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string name =
        n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(program_invocation_name);
    std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

TLogKit::TLogKit() : TLogKit(ProgramFileName(), TargetFromEnvironment()) {}

TLogKit::TLogKit(std::string appName, TLogTarget target)
    : appName_(std::move(appName)), target_(std::move(target))
{}

TLogKit::~TLogKit() = default;

void TLogKit::SetTarget(TLogTarget target)
{
    std::lock_guard lock(mutex_);
    sink_.reset();
    target_ = std::move(target);
    opened_ = false;
}

bool TLogKit::SetConnections(std::string_view connections)
{
    auto target = ParseConnections(connections);
    SetTarget(target.value_or(TLogTarget::None()));
    return target.has_value();
}

int TLogKit::ConnectAttempts() const
{
    std::lock_guard lock(mutex_);
    return attempts_;
}

void TLogKit::Write(std::string_view session, TLogEntryKind kind, std::string_view title,
                    std::string_view text)
{
    if (!Enabled())
        return;
    try {
        std::string line =
            FormatLogLine(std::chrono::system_clock::now(), appName_, session, kind, title, text);
        std::lock_guard lock(mutex_);
        if (!opened_) {
            opened_ = true;
            if (target_.kind != TLogTarget::Kind::None) {
                ++attempts_;
                sink_ = OpenSink(target_);
            }
        }
        if (sink_ && !sink_->Write(line))
            sink_.reset();  // failed for good: silent from now on
    } catch (...) {
        // Out of memory while formatting: the entry is lost, the run goes on.
    }
}

}  // namespace qmlog
