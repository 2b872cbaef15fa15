#pragma once
// A large Tessel table read in two halves by rowid, one per thread.

#include "db/TZConnection.h"

#include <optional>
#include <string>
#include <utility>

// A table of this many rowids or more is worth reading in two halves.
constexpr long long kRowidsWorthSplitting = 4096;

// A Tessel map's table's first and last rowids; nothing where the table is
// empty, has no rowid, has a column that hides it, or cannot be read.
std::optional<std::pair<long long, long long>> TesselRowidBounds(TZConnection& Connection,
                                                                 const std::string& TableName);

// Whether a table with these first and last rowids is worth reading in two
// halves (the spread taken without overflow).
bool WorthSplitting(const std::pair<long long, long long>& Bounds);

// The last rowid of the first half of [First, Last], without overflow.
long long RowidMiddle(long long First, long long Last);

// The WHERE clause, with a space before it, that keeps one half of a table
// split at `Middle`: the first half the rows up to it, the second the rows
// after it.
std::string RowidHalf(bool First, long long Middle);
