#pragma once
// Command-line options of quenmark-convert.

#include "engine/MapFormat.h"

#include <string>
#include <vector>

struct CliOptions {
    enum class Action { Convert, Repair, Help, Version };
    Action action = Action::Convert;
    bool quiet = false;
    std::string source;       // absolute
    std::string destination;  // absolute
    MapFormat sourceFormat = kHarrowFormat;
    MapFormat destFormat = kTesselFormat;
};

// Raised for a command line that cannot be used; the message says why.
struct CliUsageError {
    std::string message;
};

// Parses the arguments (without the program name).  Relative file names are
// resolved against `currentDir`.
CliOptions ParseCliOptions(const std::vector<std::string>& args, const std::string& currentDir);

// The format of a file name by its extension (".mdb" or ".dbm", any case);
// -1 when it has neither.
MapFormat FormatOfName(const std::string& name);

extern const char* const kCliUsage;
