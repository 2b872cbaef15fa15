#include "db/sqlite/SqliteConnection.h"

#include "db/DbError.h"
#include "db/sqlite/SqliteColumnKind.h"
#include "db/sqlite/SqliteCursor.h"
#include "db/sqlite/SqliteHandle.h"
#include "db/sqlite/SqliteStatement.h"
#include "db/sqlite/Cp1252.h"

#include <algorithm>
#include <thread>
#include <tuple>

namespace {

std::string ColumnText(sqlite3_stmt* s, int i)
{
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? Utf8FromUtf8OrCp1252(std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))))
             : std::string();
}

void BindText(sqlite3_stmt* s, int index, const std::string& text)
{
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The declared default as the metadata reports it: wrapped in single quotes
// unless it already is, null when there is none or it is only blanks.
Variant ColumnDefault(sqlite3_stmt* s, int i)
{
    if (sqlite3_column_type(s, i) == SQLITE_NULL)
        return Variant::Null();
    std::string text = ColumnText(s, i);
    if (text.find_first_not_of(' ') == std::string::npos)
        return Variant::Null();
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'')
        return Variant(text);
    return Variant("'" + text + "'");
}

class SqliteConnection : public IConnection {
public:
    SqliteConnection(SqliteDb db, std::string path) : db_(std::move(db)), path_(std::move(path)) {}

    void ExecuteDirect(const std::string& sql) override
    {
        // One statement only: a text holding a second one is refused.
        const char* tail = nullptr;
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), static_cast<int>(sql.size()), &raw, &tail) !=
            SQLITE_OK) {
            sqlite3_finalize(raw);
            ThrowSqliteError(db_.get());
        }
        SqliteStmt stmt(raw);
        if (tail && std::string(tail).find_first_not_of(" \t\r\n;") != std::string::npos)
            throw EDatabaseError("SQL Error: only one statement may be executed at a time");
        if (!stmt)
            return;
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            ThrowSqliteError(db_.get());
    }

    void StartTransaction() override { ExecuteDirect("BEGIN"); }
    void Commit() override { ExecuteDirect("COMMIT"); }
    bool InTransaction() const override { return sqlite3_get_autocommit(db_.get()) == 0; }

    std::unique_ptr<IRowCursor> OpenCursor(const std::string& sql) override
    {
        return std::make_unique<SqliteCursor>(db_, PrepareSqlite(db_.get(), sql));
    }

    long long CountRows(const std::string& sql) override
    {
        SqliteStmt stmt = PrepareSqlite(db_.get(), "SELECT COUNT(*) FROM (" + sql + ")");
        int rc = sqlite3_step(stmt.get());
        if (rc != SQLITE_ROW)
            ThrowSqliteError(db_.get());
        return sqlite3_column_int64(stmt.get(), 0);
    }

    std::unique_ptr<IStatement> Prepare(const std::string& sql, const std::vector<std::string>&) override
    {
        return std::make_unique<SqliteStatement>(db_, PrepareSqlite(db_.get(), sql));
    }

    TZResultSet GetTables(const std::string& tablePattern, const std::vector<std::string>& types) override
    {
        TZResultSet result(meta::kTableColumns);
        bool tables = types.empty(), views = types.empty();
        for (const auto& t : types) {
            tables = tables || t == "TABLE";
            views = views || t == "VIEW";
        }
        // Internal tables (sqlite_sequence, sqlite_stat1 ...) belong to the
        // store, not to the map.
        SqliteStmt stmt = PrepareSqlite(
            db_.get(),
            "SELECT name, type FROM sqlite_master WHERE type IN (?, ?) "
            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND (? = '' OR name LIKE ?) ORDER BY rowid");
        BindText(stmt.get(), 1, tables ? "table" : "");
        BindText(stmt.get(), 2, views ? "view" : "");
        BindText(stmt.get(), 3, tablePattern);
        BindText(stmt.get(), 4, tablePattern);
        while (Step(stmt.get())) {
            std::string type = ColumnText(stmt.get(), 1) == "view" ? "VIEW" : "TABLE";
            result.AddRow({Variant::Null(), Variant::Null(), Variant(ColumnText(stmt.get(), 0)),
                           Variant(type), Variant::Null()});
        }
        return result;
    }

    TZResultSet GetColumns(const std::string& tablePattern, const std::string& columnPattern) override
    {
        TZResultSet result(meta::kColumnColumns);
        for (const std::string& table : MatchingTables(tablePattern)) {
            SqliteStmt stmt = PrepareSqlite(
                db_.get(), "SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)");
            BindText(stmt.get(), 1, table);
            while (Step(stmt.get())) {
                std::string name = ColumnText(stmt.get(), 1);
                if (!columnPattern.empty() && name != columnPattern)
                    continue;
                std::string type = ColumnText(stmt.get(), 2);
                TDeclaredKind kind = ClassifyDeclaredType(type);
                bool nullable = sqlite3_column_int(stmt.get(), 3) == 0;
                result.AddRow({Variant::Null(), Variant::Null(), Variant(table), Variant(name),
                               Variant(static_cast<std::int32_t>(kind.type)), Variant(type),
                               Variant(static_cast<std::int32_t>(kind.size)),
                               Variant(static_cast<std::int32_t>(nullable ? 1 : 0)),
                               ColumnDefault(stmt.get(), 4),
                               Variant(static_cast<std::int32_t>(sqlite3_column_int(stmt.get(), 0) + 1)),
                               Variant(nullable ? "YES" : "NO")});
            }
        }
        return result;
    }

    TZResultSet GetIndexInfo(const std::string& table, bool uniqueOnly) override
    {
        struct Row {
            bool nonUnique;
            std::string index;
            int position;
            std::string column;
        };
        std::vector<Row> rows;
        SqliteStmt list = PrepareSqlite(db_.get(), "SELECT name, \"unique\" FROM pragma_index_list(?)");
        BindText(list.get(), 1, table);
        while (Step(list.get())) {
            std::string index = ColumnText(list.get(), 0);
            bool unique = sqlite3_column_int(list.get(), 1) != 0;
            if (uniqueOnly && !unique)
                continue;
            SqliteStmt info = PrepareSqlite(db_.get(), "SELECT seqno, name FROM pragma_index_info(?)");
            BindText(info.get(), 1, index);
            while (Step(info.get())) {
                // Expression columns have no name and cannot be listed.
                if (sqlite3_column_type(info.get(), 1) == SQLITE_NULL)
                    continue;
                rows.push_back(
                    {!unique, index, sqlite3_column_int(info.get(), 0) + 1, ColumnText(info.get(), 1)});
            }
        }
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            return std::tie(a.nonUnique, a.index, a.position) < std::tie(b.nonUnique, b.index, b.position);
        });
        TZResultSet result(meta::kIndexColumns);
        for (const Row& r : rows)
            result.AddRow({Variant::Null(), Variant::Null(), Variant(table), Variant(r.nonUnique),
                           Variant::Null(), Variant(r.index), Variant(static_cast<std::int32_t>(3)),
                           Variant(static_cast<std::int32_t>(r.position)), Variant(r.column), Variant("A"),
                           Variant::Null(), Variant::Null(), Variant::Null()});
        return result;
    }

    std::vector<std::string> PrimaryKeyColumns(const std::string& table) override
    {
        SqliteStmt keys =
            PrepareSqlite(db_.get(), "SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk");
        BindText(keys.get(), 1, table);
        std::vector<std::string> columns;
        while (Step(keys.get()))
            columns.push_back(ColumnText(keys.get(), 0));
        return columns;
    }

    // Only the rowid holds its promise through the reading: it is always an
    // integer.  Another key or unique index compares the stored values, and
    // an integer column may store a text or a real that reads back as an
    // integer another row holds.  A table's only primary-key column, of type
    // INTEGER, is the rowid unless the key has an index of its own (a key
    // declared DESC on its column, or a table WITHOUT ROWID).
    std::vector<std::string> UniqueKeyColumns(const std::string& table) override
    {
        SqliteStmt keys =
            PrepareSqlite(db_.get(), "SELECT name, upper(trim(type)) FROM pragma_table_info(?) WHERE pk > 0");
        BindText(keys.get(), 1, table);
        std::vector<std::pair<std::string, std::string>> key;
        while (Step(keys.get()))
            key.emplace_back(ColumnText(keys.get(), 0), ColumnText(keys.get(), 1));
        if (key.size() != 1 || key.front().second != "INTEGER")
            return {};
        SqliteStmt own =
            PrepareSqlite(db_.get(), "SELECT count(*) FROM pragma_index_list(?) WHERE origin = 'pk'");
        BindText(own.get(), 1, table);
        if (!Step(own.get()) || sqlite3_column_int(own.get(), 0) != 0)
            return {};
        return {key.front().first};
    }

private:
    bool Step(sqlite3_stmt* s)
    {
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            ThrowSqliteError(db_.get());
        return false;
    }

    // Column lists are asked for one table by its exact name: "_" and "%"
    // in a name must not reach other tables.
    std::vector<std::string> MatchingTables(const std::string& name)
    {
        if (!name.empty())
            return {name};
        std::vector<std::string> names;
        TZResultSet tables = GetTables("", {"TABLE", "VIEW"});
        while (tables.Next())
            names.push_back(tables.GetString("TABLE_NAME"));
        return names;
    }

    SqliteDb db_;
    std::string path_;
};

}  // namespace

void LimitSqliteMemory()
{
    // The page caches of every connection together; past the limit SQLite
    // reuses its pages (writing dirty ones out) instead of growing, whatever
    // cache_size a map or a run asks for.
    const sqlite3_int64 current = sqlite3_soft_heap_limit64(-1);
    if (current == 0 || current > kSqliteMemoryLimit)
        sqlite3_soft_heap_limit64(kSqliteMemoryLimit);
}

std::unique_ptr<IConnection> OpenSqliteConnection(const std::string& path, bool readOnly)
{
    LimitSqliteMemory();
    sqlite3* raw = nullptr;
    int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteDb db(raw, SqliteDbCloser());
    if (rc != SQLITE_OK) {
        std::string message = raw ? sqlite3_errmsg(raw) : "out of memory";
        throw EDatabaseError("Cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(raw, 2000);
    sqlite3_extended_result_codes(raw, 1);
    // A map being written sorts its index keys with one helper thread
    // besides its own when the machine has a second core.
    if (!readOnly && std::thread::hardware_concurrency() > 1)
        sqlite3_exec(raw, "PRAGMA threads = 1", nullptr, nullptr, nullptr);
    // Reading the schema now turns a damaged or foreign file into a clear
    // error at open time rather than at the first query.
    char* error = nullptr;
    if (sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(raw);
        sqlite3_free(error);
        // A writer stopped mid-transaction left its journal; only a writable
        // open can roll it back, and a source is opened read-only.
        if (readOnly && sqlite3_extended_errcode(raw) == SQLITE_READONLY_ROLLBACK)
            message = "an interrupted run left unfinished changes in " + path +
                      "-journal, and the map is opened read-only so they cannot be rolled back";
        throw EDatabaseError("Cannot open " + path + ": " + message);
    }
    return std::make_unique<SqliteConnection>(std::move(db), path);
}
