/*
 * Keeps the latest status, range and position from progress reports and prints them: a bar
 * rewritten in place on a terminal, or one line per new status otherwise. Finish ends a drawn
 * bar's line.
 */
#include "cli/ProgressLine.h"

namespace {
constexpr int kBarWidth = 30;
constexpr std::size_t kStatusWidth = 40;
}  // namespace

void ProgressLine::Report(const std::string& text, int position, int maximum)
{
    // An empty text, a negative position or a maximum of 0 or less keeps the earlier value.
    bool newStatus = !text.empty() && text != status_;
    if (!text.empty())
        status_ = text;
    if (maximum > 0)
        maximum_ = maximum;
    if (position >= 0)
        position_ = position;
    if (!terminal_) {
        if (newStatus && position == 0)
            std::fprintf(out_, "%s\n", status_.c_str());
        return;
    }
    int percent = maximum_ > 0 ? static_cast<int>(100LL * position_ / maximum_) : 0;
    // Redraws only on a new status or a changed percent, e.g. 500 of 1000 gives 50.
    if (!newStatus && percent == lastPercent_)
        return;
    lastPercent_ = percent;
    Draw();
}

void ProgressLine::Draw()
{
    int filled =
        maximum_ > 0 ? static_cast<int>(static_cast<long long>(kBarWidth) * position_ / maximum_) : 0;
    // Capped because a position past the maximum is not refused.
    if (filled > kBarWidth)
        filled = kBarWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::string status =
        status_.size() > kStatusWidth ? status_.substr(0, kStatusWidth - 3) + "..." : status_;
    std::fprintf(out_, "\r[%s] %3d%% %-*s", bar.c_str(), lastPercent_ < 0 ? 0 : lastPercent_,
                 static_cast<int>(kStatusWidth), status.c_str());
    std::fflush(out_);
    drawn_ = true;
}

void ProgressLine::Finish()
{
    if (drawn_) {
        std::fputc('\n', out_);
        drawn_ = false;
    }
}
