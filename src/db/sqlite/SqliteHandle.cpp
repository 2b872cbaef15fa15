/*
 * Turns SQLite failures into exceptions. Preparing a statement throws on any result other than
 * SQLITE_OK. The error helpers throw EStoreFault for codes that mean the database file itself
 * failed and EDatabaseError for everything else. Each message carries SQLite's text and the name
 * of the main database file.
 */
#include "db/sqlite/SqliteHandle.h"

#include "db/DbError.h"

namespace {

// Result codes that mean the database file itself failed, not a statement.
bool IsStoreFault(int code)
{
    // Extended codes keep the primary code in their low byte, so SQLITE_IOERR_READ masks to
    // SQLITE_IOERR.
    switch (code & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_NOLFS:
    case SQLITE_NOMEM:
        return true;
    default:
        return false;
    }
}

}  // namespace

SqliteStmt PrepareSqlite(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        // A failed prepare leaves stmt null, and finalizing null does nothing.
        sqlite3_finalize(stmt);
        ThrowSqliteError(db);
    }
    return SqliteStmt(stmt);
}

std::string SqliteErrorText(sqlite3* db)
{
    std::string text = sqlite3_errmsg(db);
    // Name the file: a run reads one map and writes another.
    const char* file = sqlite3_db_filename(db, "main");
    if (file && *file)
        text += std::string(" (in ") + file + ")";
    return text;
}

void ThrowSqliteError(sqlite3* db)
{
    ThrowSqliteError(sqlite3_extended_errcode(db), "SQL Error: " + SqliteErrorText(db));
}

void ThrowSqliteError(int code, const std::string& message)
{
    if (IsStoreFault(code))
        throw EStoreFault(message);
    throw EDatabaseError(message);
}
