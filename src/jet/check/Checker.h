#pragma once
// Re-reads a Jet 4 file and checks the invariants Access relies on: header,
// global and per-table page maps, row and key counts, every index entry
// re-derived from the rows and in order, index tree links and masks,
// long-value chains, catalogue rows.

#include <string>
#include <vector>

namespace jet::check {

struct CheckOptions {
    // Our own files: also demand what a fresh, bulk-written file has (no page
    // unaccounted for, exact distinct-key counters, permission rows per table).
    bool strict = true;
};

struct CheckResult {
    std::vector<std::string> problems;
    std::size_t tables = 0;
    std::size_t rows = 0;
    std::size_t indexEntries = 0;
    std::size_t derivedEntries = 0;  // index entries re-derived from rows and compared
    bool ok() const { return problems.empty(); }
};

CheckResult CheckDatabase(const std::string& path, const CheckOptions& options = {});

}  // namespace jet::check
