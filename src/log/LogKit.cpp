/*
 * Builds the kit's application name and target, then passes each formatted entry, under one mutex,
 * to a sink opened lazily at the first entry written while enabled. SetTarget drops the sink and
 * clears the opened flag, so the next Write makes one fresh attempt. A sink whose Write fails is
 * dropped, and the kit stays silent until the target is set again.
 */
#include "log/LogKit.h"

#include "platform/Paths.h"

namespace qmlog {

std::string ProgramFileName()
{
    std::string name = platform::ExecutablePath();
    const std::size_t separator = platform::LastPathSeparator(name);
    if (separator != std::string::npos)
        name.erase(0, separator + 1);
    // The same name on every system: "quenmark-convert", not "quenmark-convert.exe".
    constexpr std::string_view kProgramExtension = ".exe";
    // The check is case-sensitive and keeps a name that is exactly ".exe"; "convert.exe" becomes
    // "convert".
    if (name.size() > kProgramExtension.size() && name.ends_with(kProgramExtension))
        name.resize(name.size() - kProgramExtension.size());
    return name;
}

TLogKit::TLogKit() : TLogKit(ProgramFileName(), TargetFromEnvironment()) {}

TLogKit::TLogKit(std::string appName, TLogTarget target)
    : appName_(std::move(appName)), target_(std::move(target))
{}

TLogKit::~TLogKit() = default;

void TLogKit::SetTarget(TLogTarget target)
{
    std::lock_guard lock(mutex_);
    // The old sink is destroyed under the lock, so a TCP sink's bounded close flush finishes
    // before the new target applies.
    sink_.reset();
    target_ = std::move(target);
    opened_ = false;
}

bool TLogKit::SetConnections(std::string_view connections)
{
    auto target = ParseConnections(connections);
    // A malformed string still replaces the target, with None, so output stops; the return value
    // only reports the parse.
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
        // Formatting runs outside the lock; only the transport work is serialized.
        std::string line =
            FormatLogLine(std::chrono::system_clock::now(), appName_, session, kind, title, text);
        std::lock_guard lock(mutex_);
        if (!opened_) {
            // Set before the attempt, so a failed open is never retried for this target; a None
            // target counts no attempt.
            opened_ = true;
            if (target_.kind != TLogTarget::Kind::None) {
                ++attempts_;
                sink_ = OpenSink(target_);
            }
        }
        // opened_ stays true, so the dropped sink is not reopened.
        if (sink_ && !sink_->Write(line))
            sink_.reset();  // failed for good: silent from now on
    } catch (...) {
        // Out of memory while formatting: the entry is lost, the run goes on.
    }
}

}  // namespace qmlog
