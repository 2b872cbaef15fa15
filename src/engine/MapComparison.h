#pragma once
// Compares two maps table by table: which tables each holds, how many rows,
// and an order-independent digest of the rows.  The values are taken as a
// run stores them (a null as "" or 0, a Boolean as 0 or 1, and for a repair
// every Deleted flag cleared), so a map and a faithful conversion or repair
// of it always match, whatever the two formats.
//
//   MapComparison c = CompareMaps("town.mdb", kHarrowFormat, "town.dbm", kTesselFormat, false);
//   std::fputs(FormatComparison(c, "source", "destination").c_str(), stdout);
//   if (c.Differs()) ...

#include "engine/MapFormat.h"

#include <string>
#include <vector>

// One map's side of a table.
struct TableSide {
    bool Present = false;
    long long Rows = -1;  // rows read; -1 where the table is missing
    // The row count the store keeps for the table (a Harrow map's table
    // definition), which can be stale; -1 where the table is missing.  Only
    // the rows read are compared.
    long long StoredCount = -1;
    std::vector<std::string> Columns;  // names, ASCII lower case, sorted
    std::string Digest;
};

struct TableComparison {
    std::string Name;
    // The name holds a blank: a run does not copy the table, so one map
    // holding it and the other not is no difference.
    bool Skipped = false;
    TableSide First;
    TableSide Second;

    bool Differs() const;
};

struct MapComparison {
    std::vector<TableComparison> Tables;  // the first map's order, then the second's others
    bool Differs() const;
};

// Opens both maps read-only (through ConnectMap: a protected Harrow map asks
// PasswordRequest) and compares them.  `Repair`: the second map is a repair
// of the first.  Raises when a map cannot be read.
MapComparison CompareMaps(const std::string& FirstFile, MapFormat FirstFormat, const std::string& SecondFile,
                          MapFormat SecondFormat, bool Repair);

// A short table, one line per table, with a heading naming the two maps by
// `FirstLabel` and `SecondLabel`, and a last line saying whether they match.
std::string FormatComparison(const MapComparison& Comparison, const std::string& FirstLabel,
                             const std::string& SecondLabel);
