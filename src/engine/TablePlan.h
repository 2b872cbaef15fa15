#pragma once
// What the table-definition stage decides from a table's values before it
// writes the definition: which column is the primary key, how wide the
// character columns of a Harrow map must be, and which integer columns of a
// Harrow map must take a wider type to hold a Tessel map's values exactly.

#include "engine/DBConvert.h"

#include <atomic>
#include <string>
#include <vector>

// The longest character column declared with a size; a longer one is a
// long-text column (MEMO in a Harrow map, TEXT in a Tessel map).
inline constexpr int kLongestVarchar = 255;

struct TTablePlan {
    // The field written as the primary key, or -1.  It is the first ftInteger
    // or ftWord field, unless its values repeat once a null counts as 0 (the
    // value the row transfer writes for it): then every row is still copied,
    // and the column is an ordinary one.
    int KeyField = -1;
    // Per field, the size its type is chosen by: the field's own Size, or for
    // a character column of a Harrow map the length of its longest value
    // where that is more (a Tessel map does not hold texts to their declared
    // sizes).
    std::vector<int> Sizes;
    // Per field, the kind its column is written as: the field's own, or for
    // an integer column of a Harrow map whose stored values do not fit it,
    // the narrowest wider kind that holds them all (HarrowIntegerWidenings
    // in ValueFit.h).  A key column widened to DOUBLE (it holds a fraction)
    // is an ordinary column: the table has no key.
    std::vector<TFieldType> Kinds;
    // The lines the plan has for the log, in the order found; the caller
    // writes them where it uses the plan.
    std::vector<std::string> Notes;
};

// Plans the table `SourceQuery` is open on.  The values are read only where
// the source does not already vouch for them: a key it keeps unique itself
// (a primary key, a unique index that admits no null, a Tessel map's
// INTEGER PRIMARY KEY) is taken as it is.
TTablePlan PlanTable(ConversionContext& Context, const std::string& TableName);

// The same over any connection to the source, `Query` open on the table.
// Once `Stop` is set the read ends early and the plan is of no use.  With
// `Helper`, a second read-only connection to a Tessel source, a large
// table's first read is shared between this thread and one more.
TTablePlan PlanTable(TZConnection& Source, const TZQuery& Query, MapFormat DestinationFormat,
                     const std::string& TableName, const std::atomic<bool>* Stop = nullptr,
                     TZConnection* Helper = nullptr);
