#pragma once
// Owning handles for libsqlite3 objects.

#include <sqlite3.h>

#include <memory>
#include <string>

struct SqliteDbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteStmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using SqliteDb = std::shared_ptr<sqlite3>;  // shared by the connection and its cursors
using SqliteStmt = std::unique_ptr<sqlite3_stmt, SqliteStmtFinalizer>;

// Prepares one statement; raises EDatabaseError with SQLite's message.
SqliteStmt PrepareSqlite(sqlite3* db, const std::string& sql);
// Raises EDatabaseError with the connection's last message; EStoreFault when
// its result code says the file itself failed (full, I/O error, read-only).
[[noreturn]] void ThrowSqliteError(sqlite3* db);
// The same for a result `code` and a composed message.
[[noreturn]] void ThrowSqliteError(int code, const std::string& message);
// The connection's last error message, followed by its file's name.
std::string SqliteErrorText(sqlite3* db);
