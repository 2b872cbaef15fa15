// Any bytes as a file for the consistency checker, in both modes: it reads
// every page a map refers to, so it must end in a list of problems, never in
// a crash, a hang or a sanitizer report.

#include "FuzzMap.h"

#include "jet/check/Checker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = WriteFuzzFile(data, size, ".mdb");
    for (bool strict : {true, false}) {
        jet::check::CheckOptions options;
        options.strict = strict;
        jet::check::CheckDatabase(file, options);
    }
    return 0;
}
