#pragma once
// A table's structure as a comparison of two maps sees it: its columns in
// order with their declared types and defaults, its primary key and its
// indexes.  Types and defaults are taken as translated: the type a run into
// the second map's format would write for the column (TableDefinition.h),
// and the DEFAULT text a run into a Harrow map would write
// (DefaultTranslation.h).  So a Tessel INTEGER and a Harrow Long, a Harrow
// Large Number and the Tessel INTEGER it becomes, or a Tessel DEFAULT TRUE
// and a Harrow default 1, are the same.

#include "db/TZConnection.h"
#include "db/TZQuery.h"
#include "engine/MapFormat.h"

#include <string>
#include <vector>

struct TSchemaColumn {
    std::string Name;
    TFieldType Kind = ftUnknown;  // as the access layer reports it
    int Size = 0;
    std::string Default;  // as translated, "" for none
};

struct TSchemaIndex {
    std::string Name;
    std::vector<std::string> Columns;  // in index order
    bool Unique = false;
};

struct TTableSchema {
    std::vector<TSchemaColumn> Columns;
    std::vector<std::string> PrimaryKey;  // in key order; empty for none
    std::vector<TSchemaIndex> Indexes;    // the primary key's own index left out; by name
};

// How the second map of a comparison came from the first.
enum class MapRelation {
    None,        // two maps: everything must agree
    Conversion,  // the second was converted from the first
    Repair,      // the second is a repair of the first
};

// Reads the structure of `Table`; `Query` is open on "SELECT *" from it.
// `RepairRules`: defaults as a repair translates them (fixed Boolean columns).
TTableSchema ReadTableSchema(TZConnection& Connection, const std::string& Table, const TZQuery& Query,
                             bool RepairRules);

// One difference: the result it gives the table ("columns differ", "types
// differ", "defaults differ", "primary key differs", "indexes differ") and
// a line naming what differs and both sides ("column 2: Name / name").
struct TSchemaDifference {
    std::string Result;
    std::string Text;
};

// The differences between two structures, columns first.
// Where the second came from the first by a run, it is held to what the run
// makes of the first: a column may be wider (a longer VARCHAR, MEMO; SMALLINT,
// INTEGER, DOUBLE) to hold the values; the primary key is the first integer
// column's, or none where the run gave it up (the run logs why); the indexes
// are the first's non-unique ones, by columns (a name taken in the
// destination is replaced, and logged).  `Dialect`: the second map's format,
// the one types are translated into.
std::vector<TSchemaDifference> SchemaDifferences(const TTableSchema& First, const TTableSchema& Second,
                                                 MapRelation Relation, MapFormat Dialect);
