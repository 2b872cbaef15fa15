#pragma once
// Re-reads a Jet 4 file and checks the invariants Access relies on: header,
// global and per-table page maps, row and key counts, every index entry
// re-derived from the rows and in order, index tree links and masks,
// long-value chains, catalogue rows.

#include <string>
#include <vector>

namespace jet::check {

struct CheckOptions {
    // Our own files: also demand what a fresh, bulk-written file has (Jet 4,
    // no page unaccounted for, exact row and distinct-key counters, permission
    // rows per table).  Lenient, for files Access wrote: only faults that
    // break the file count as problems.
    bool strict = true;
};

struct CheckResult {
    std::vector<std::string> problems;
    // What was not checked and why (an index under a sort order whose keys
    // the checker does not know, a Jet 3 file), and in lenient mode what
    // Access itself leaves behind (a stale row counter).
    std::vector<std::string> notes;
    std::size_t tables = 0;
    std::size_t rows = 0;
    std::size_t indexEntries = 0;
    std::size_t derivedEntries = 0;  // index entries re-derived from rows and compared
    bool ok() const { return problems.empty(); }
};

CheckResult CheckDatabase(const std::string& path, const CheckOptions& options = {});

}  // namespace jet::check
