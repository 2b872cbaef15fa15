/*
 * Builds and reads small SQLite files for tests. RunSqlite runs statements in the given order and
 * throws at the first one that fails, with SQLite's message and that statement. QuerySqlite opens
 * the file read-only and returns the first column of every row as text. MakeSampleMap builds a
 * two-table map through RunSqlite.
 */
#include "support/SampleMap.h"

#include <sqlite3.h>
#include <stdexcept>

namespace qmtest {

void RunSqlite(const std::string& file, const std::vector<std::string>& statements)
{
    sqlite3* db = nullptr;
    // sqlite3_open creates the file when it does not exist, so a fresh path becomes an empty
    // database.
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file);
    for (const auto& sql : statements) {
        char* error = nullptr;
        // No transaction wraps the list: statements run before a failing one stay applied in the
        // file.
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The "?" stands in for a failure that SQLite reports without a message.
            std::string message = error ? error : "?";
            sqlite3_free(error);
            sqlite3_close(db);
            throw std::runtime_error(message + " in " + sql);
        }
    }
    sqlite3_close(db);
}

std::vector<std::string> QuerySqlite(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    // Opened read-only, so a missing file fails here instead of being created empty.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file);
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        // Nothing is finalized here: a failed prepare leaves stmt without a statement.
        throw std::runtime_error(message);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto text = sqlite3_column_text(stmt, 0);
        // sqlite3_column_text gives null for an SQL NULL, which becomes the "<null>" marker. Any
        // columns after the first are ignored.
        rows.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

void MakeSampleMap(const std::string& file)
{
    // The BOOLEAN columns get the text values 'Y' and 'N'. SQLite keeps them as text because they
    // are not numbers, so queries read them back as "Y" and "N".
    RunSqlite(file,
              {
                  "CREATE TABLE ZoneTbl ([ZoneId] INTEGER PRIMARY KEY,[Name] VARCHAR(60) DEFAULT 'New zone',"
                  "[Enabled] BOOLEAN DEFAULT TRUE)",
                  "CREATE TABLE ObjectTbl ([ObjNo] INTEGER PRIMARY KEY,[ZoneId] SMALLINT,[Name] VARCHAR(80),"
                  "[Deleted] BOOLEAN DEFAULT FALSE)",
                  "CREATE INDEX ObjZone ON ObjectTbl ([ZoneId])",
                  "INSERT INTO ZoneTbl VALUES (1,'Town','Y')",
                  "INSERT INTO ZoneTbl VALUES (2,'Forest','N')",
                  "INSERT INTO ObjectTbl VALUES (1,1,'Fountain','N')",
                  "INSERT INTO ObjectTbl VALUES (2,1,'Gate','Y')",
                  "INSERT INTO ObjectTbl VALUES (3,2,'Clearing','N')",
              });
}

}  // namespace qmtest
