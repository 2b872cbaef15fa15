#pragma once
// Parsing of the Jet SQL the conversion stages send to a new Harrow map:
//   CREATE TABLE t ([c] TYPE [PRIMARY KEY | DEFAULT literal | NOT NULL], ...)
//     TYPE: VARCHAR(n) CHAR(n) MEMO SMALLINT INTEGER BIT DOUBLE CURRENCY
//           TIMESTAMP LONGBINARY IDENTITY(seed,1)
//   CREATE INDEX i ON t ([c1],[c2],...)
//   INSERT INTO t ([a],[b],...) VALUES (:p0,:p1,...)
//   BEGIN TRANSACTION / COMMIT TRANSACTION
// Names are bare words or bracketed.  Anything else is refused.

#include <string>
#include <vector>

#include "jet/write/Schema.h"

struct AdoCreateTable {
    jet::write::NewTable table;
    std::string primaryKeyColumn;  // "" when none
};

struct AdoCreateIndex {
    std::string table;
    jet::write::NewIndex index;
};

struct AdoInsert {
    std::string table;
    std::vector<std::string> columns;
    std::vector<std::string> params;  // parameter names, without the colon
};

struct AdoStatement {
    enum Kind { kCreateTable, kCreateIndex, kInsert, kBegin, kCommit } kind = kBegin;
    AdoCreateTable createTable;
    AdoCreateIndex createIndex;
    AdoInsert insert;
};

// Raises EDatabaseError naming the statement when it is not one of the above.
AdoStatement ParseAdoWriteStatement(const std::string& sql);
