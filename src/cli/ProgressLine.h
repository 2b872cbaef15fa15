#pragma once
// Progress of a run on standard error: a one-line bar redrawn in place on a
// terminal, plain status lines otherwise.

#include <cstdio>
#include <string>

class ProgressLine {
public:
    ProgressLine(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

    // A progress report as the engine sends it: a non-empty text is the new
    // status, a maximum above 0 the new range, a position of 0 or more the
    // new position.
    void Report(const std::string& text, int position, int maximum);
    // Ends the bar's line before other output.
    void Finish();

private:
    void Draw();

    std::FILE* out_;
    bool terminal_;
    std::string status_;
    int position_ = 0;
    int maximum_ = 0;
    bool drawn_ = false;
    int lastPercent_ = -1;
};
