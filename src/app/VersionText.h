#pragma once
// The version text of the window's status bar.

#include <string>

// "Version 1.03" for major 1, minor 3: the minor number has at least two
// digits (1.10, 1.123).  Build and release numbers are not shown.
std::string VersionText(int Major, int Minor);

// The text for a dotted version "major.minor.release.build" (missing or
// malformed parts count as 0).
std::string VersionTextOf(const std::string& DottedVersion);

// The text for the version this program was built as.
std::string ProgramVersionText();
