#pragma once
// The two queries the "ado" driver runs on a Harrow (Access) map:
//
//   SELECT * FROM table
//   SELECT Count(column) FROM table     (also Count(*))
//
// Keywords in any case; names bare or in [brackets]; an optional ";" at the
// end.  Anything else is refused: this driver has no SQL engine.

#include <string>

struct AdoQuery {
    enum Kind { kSelectAll, kCount } kind = kSelectAll;
    std::string table;
    std::string column;  // Count: the counted column; "" for Count(*)
};

// Raises EDatabaseError for any other statement.
AdoQuery ParseAdoQuery(const std::string& sql);
