#pragma once
// Command-line options of quenmark-convert.

#include "engine/MapFormat.h"

#include <optional>

#include <string>
#include <vector>

struct CliOptions {
    enum class Action { Convert, Repair, Compare, Help, Version };
    Action action = Action::Convert;
    bool quiet = false;
    bool verify = false;       // compare source and destination after the run
    std::string passwordFile;  // absolute; "" when not given
    std::string source;        // absolute (Compare: the first map)
    std::string destination;   // absolute (Compare: the second map)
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
// none when it has neither.
std::optional<MapFormat> FormatOfName(const std::string& name);

extern const char* const kCliUsage;
