#pragma once
// Compares two maps table by table: which tables each holds, their
// structure (column names in order, declared types, defaults, primary key,
// indexes: TableSchema.h), how many rows, and every value (CanonicalValue.h
// lists the normalisations under which values count as equal).  Rows are
// summed into an order-independent digest first; where the digests differ,
// the rows are matched by the primary key (or as a whole where there is none)
// to name the first differences.
//
//   MapComparison c = CompareMaps("town.mdb", kHarrowFormat, "town.dbm", kTesselFormat,
//                                 MapRelation::Conversion);
//   std::fputs(FormatComparison(c, "source", "destination").c_str(), stdout);
//   if (c.Differs()) ...

#include "engine/MapFormat.h"
#include "engine/RunProtocol.h"
#include "engine/TableSchema.h"

#include <string>
#include <vector>

// One map's side of a table.
struct TableSide {
    bool Present = false;
    std::string Name;     // as this map spells it
    long long Rows = -1;  // rows read; -1 where the table is missing
    // The row count the store keeps for the table (a Harrow map's table
    // definition), which can be stale; -1 where the table is missing.  Only
    // the rows read are compared.
    long long StoredCount = -1;
    TTableSchema Schema;
    std::string Digest;
};

struct TableComparison {
    std::string Name;
    // The name holds a blank: a run does not copy the table, so one map
    // holding it and the other not is no difference.
    bool Skipped = false;
    TableSide First;
    TableSide Second;
    // "same", "only in the first", "columns differ", "values differ", ...
    std::string Result;
    // The first differences, each naming what differs and both sides.
    std::vector<std::string> Differences;

    bool Differs() const;
};

struct MapComparison {
    std::vector<TableComparison> Tables;  // the first map's order, then the second's others
    bool Differs() const;
};

// Opens both maps read-only (through ConnectMap: a protected Harrow map asks
// `Passwords`) and compares them.  `Relation`: how the second map came
// from the first, which decides what of the structure may differ by design
// (TableSchema.h) and whether Deleted flags count as cleared (a repair).
// Raises when a map cannot be read.  The rows of a table of the first map
// with a digest in `FirstDigests` (a run's own read of its source,
// RunResult::SourceDigests) are not read again: their count and digest are
// taken from there, and only the table's structure is read.
MapComparison CompareMaps(const std::string& FirstFile, MapFormat FirstFormat, const std::string& SecondFile,
                          MapFormat SecondFormat, MapRelation Relation,
                          const TPasswordRequest& Passwords = {},
                          const std::vector<TSourceDigest>& FirstDigests = {});

// A short table, one line per table, with a heading naming the two maps by
// `FirstLabel` and `SecondLabel`; then the differences found, each with its
// table; and a last line saying whether they match.
std::string FormatComparison(const MapComparison& Comparison, const std::string& FirstLabel,
                             const std::string& SecondLabel);
