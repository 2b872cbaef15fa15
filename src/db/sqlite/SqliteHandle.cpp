#include "db/sqlite/SqliteHandle.h"

#include "db/DbError.h"

SqliteStmt PrepareSqlite(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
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
    throw EDatabaseError("SQL Error: " + SqliteErrorText(db));
}
