#pragma once
// A run writes a Harrow map beside it under "<map><marker><pid>" and moves it
// into place when done.  A run that was killed leaves that file behind; the
// next run over the same map removes the ones whose process is gone.

#include <string>

// Removes "<path><marker><pid>" files beside `path`, and the "<...><pid>.sort"
// scratch files named from them, whose process no longer exists.  Files of
// running processes (and of this one) are left alone.
void RemoveStaleRunFiles(const std::string& path, const std::string& marker);

// The file this run writes `path` under, "<path><marker><pid>", once the stale
// ones are removed; it is made empty and readable by its owner only.
std::string BeginRunFile(const std::string& path, const std::string& marker);
// Moves a finished run file into place as `path`.  On failure the run file is
// removed and EStoreFault raised: `failure` followed by the system's reason.
void MoveRunFileIntoPlace(const std::string& runFile, const std::string& path, const std::string& failure);
