// jetcheck FILE... : checks Jet 4 files written by our writer (or, with
// --lenient, by Access) against the invariants Access relies on.  Prints one
// line per problem; exit status 0 when every file is consistent.

#include <cstdio>
#include <cstring>
#include <string>

#include "jet/check/Checker.h"

int main(int argc, char** argv)
{
    jet::check::CheckOptions options;
    int failures = 0, files = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lenient") == 0) {
            options.strict = false;
            continue;
        }
        ++files;
        const jet::check::CheckResult r = jet::check::CheckDatabase(argv[i], options);
        for (const std::string& p : r.problems)
            std::printf("%s: %s\n", argv[i], p.c_str());
        for (const std::string& n : r.notes)
            std::printf("%s: note: %s\n", argv[i], n.c_str());
        std::printf("%s: %zu tables, %zu rows, %zu index entries (%zu re-derived from rows), %s\n", argv[i],
                    r.tables, r.rows, r.indexEntries, r.derivedEntries, r.ok() ? "consistent" : "PROBLEMS");
        if (!r.ok())
            ++failures;
    }
    if (files == 0) {
        std::fprintf(stderr, "usage: jetcheck [--lenient] FILE...\n");
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
