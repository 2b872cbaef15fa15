/*
 * Wraps one prepared SQLite statement as a forward-only cursor that describes its result columns
 * once, at construction, and then turns the current row's cells into Variants. DescribeColumns
 * classifies each column by its declared type. For a column that comes straight from a table, it
 * also reads that table's column list to decide whether the column is required. Next steps the
 * statement until SQLite reports no more rows, and the readers read cells of the row it stopped
 * on. Value and ReadValue convert by the column's classified kind, while StoredValue and
 * ReadStoredValue follow SQLite's own storage class.
 */
#include "db/sqlite/SqliteCursor.h"

#include "db/DbError.h"
#include "db/sqlite/SqliteColumnKind.h"
#include "db/sqlite/SqliteValues.h"
#include "db/sqlite/Cp1252.h"

#include <cmath>
#include <map>

namespace {

// Both flags start false, so a column missing from the table information counts as not required.
struct DeclaredColumn {
    bool notNull = false;
    bool autoIncrement = false;
};

// What the table's own column information says of each column.
std::map<std::string, DeclaredColumn> ReadTableColumns(sqlite3* db, const std::string& table)
{
    std::map<std::string, DeclaredColumn> columns;
    SqliteStmt stmt = PrepareSqlite(db, "SELECT name, type, \"notnull\", dflt_value, pk "
                                        "FROM pragma_table_info(?)");
    sqlite3_bind_text(stmt.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        auto text = [&](int i) {
            auto p = sqlite3_column_text(stmt.get(), i);
            return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
        };
        DeclaredColumn c;
        c.notNull = sqlite3_column_int(stmt.get(), 2) != 0;
        std::string type = text(1);
        // Only the type name before any size is compared, trimmed and upper-cased: "integer (10)"
        // cuts to "integer ", trims to "integer" and becomes "INTEGER".
        std::size_t open = type.find('(');
        std::string name = type.substr(0, open);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        for (char& ch : name)
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char>(ch - 32);
        // An INTEGER first primary-key column without a default is the
        // rowid: the store fills it, so it always accepts nulls.
        c.autoIncrement = name == "INTEGER" && sqlite3_column_int(stmt.get(), 4) == 1 &&
                          sqlite3_column_type(stmt.get(), 3) == SQLITE_NULL;
        // Keyed by the exact name, so the later lookup by origin name is case-sensitive.
        columns[text(0)] = c;
    }
    return columns;
}

}  // namespace

SqliteCursor::SqliteCursor(SqliteDb db, SqliteStmt stmt) : db_(std::move(db)), stmt_(std::move(stmt))
{
    DescribeColumns();
}

void SqliteCursor::DescribeColumns()
{
    sqlite3_stmt* s = stmt_.get();
    int count = sqlite3_column_count(s);
    std::map<std::string, std::map<std::string, DeclaredColumn>> tables;
    std::map<std::string, int> seen;
    for (int i = 0; i < count; ++i) {
        TColumnInfo info;
        const char* name = sqlite3_column_name(s, i);
        info.name = Utf8FromUtf8OrCp1252(name ? name : "");
        // Repeated result names get a count suffix so names stay distinct: a second "id" becomes
        // "id_1", a third "id_2".
        int repeat = seen[info.name]++;
        if (repeat > 0)
            info.name += "_" + std::to_string(repeat);
        const char* decl = sqlite3_column_decltype(s, i);
        TDeclaredKind kind = ClassifyDeclaredType(decl ? decl : "");
        info.type = kind.type;
        info.size = kind.size;
        const char* table = sqlite3_column_table_name(s, i);
        const char* origin = sqlite3_column_origin_name(s, i);
        // An expression column reports no table or origin, so it keeps required false.
        if (table && origin) {
            auto found = tables.find(table);
            if (found == tables.end())
                found = tables.emplace(table, ReadTableColumns(sqlite3_db_handle(s), table)).first;
            auto col = found->second.find(origin);
            if (col != found->second.end())
                info.required = col->second.notNull && !col->second.autoIncrement;
        }
        columns_.push_back(std::move(info));
    }
}

bool SqliteCursor::Next()
{
    // Once the statement has finished or failed, further calls return false without stepping it
    // again.
    if (done_)
        return false;
    int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW)
        return true;
    // Set before the throw, so a failed step also ends the stream.
    done_ = true;
    if (rc != SQLITE_DONE)
        ThrowSqliteError(db_.get());
    return false;
}

bool SqliteCursor::IsNull(int column) const
{
    return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL;
}

std::string SqliteCursor::RawText(int column) const
{
    // The text is fetched before its byte count, because fetching text can convert the stored
    // value and change that count.
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
    int n = sqlite3_column_bytes(stmt_.get(), column);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

std::string SqliteCursor::Text(int column) const
{
    if (IsNull(column))
        return {};
    return Utf8FromUtf8OrCp1252(RawText(column));
}

std::optional<std::string> SqliteCursor::Bytes(int column) const
{
    sqlite3_stmt* s = stmt_.get();
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL:
        return std::nullopt;
    // Blob storage is returned raw; other non-null storage is text that holds the escaped form and
    // is unescaped.
    case SQLITE_BLOB: {
        // A real blob (written by another program) carries no escapes.
        auto p = static_cast<const char*>(sqlite3_column_blob(s, column));
        int n = sqlite3_column_bytes(s, column);
        return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
    }
    default:
        return UnescapeBlobText(RawText(column));
    }
}

std::string_view SqliteCursor::RawView(int column) const
{
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
    int n = sqlite3_column_bytes(stmt_.get(), column);
    return p ? std::string_view(p, static_cast<std::size_t>(n)) : std::string_view();
}

// A stored text as UTF-8, taken where it lies when it is UTF-8 already.
void SqliteCursor::ReadText(int column, Variant& out) const
{
    // The view points into the row's buffer. Valid UTF-8 goes in as it lies, while other bytes go
    // through Utf8FromUtf8OrCp1252 on a copy.
    std::string_view text = RawView(column);
    if (IsValidUtf8(text))
        out.SetString(text);
    else
        out.SetString(Utf8FromUtf8OrCp1252(std::string(text)));
}

Variant SqliteCursor::StoredValue(int column) const
{
    Variant value;
    ReadStoredValue(column, value);
    return value;
}

void SqliteCursor::ReadStoredValue(int column, Variant& out) const
{
    sqlite3_stmt* s = stmt_.get();
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL:
        out.SetNull();
        return;
    case SQLITE_INTEGER:
        out.SetInt(sqlite3_column_int64(s, column));
        return;
    case SQLITE_FLOAT:
        out.SetDouble(sqlite3_column_double(s, column));
        return;
    case SQLITE_BLOB:
        // NULL was handled above, so Bytes returns a value here.
        out.SetBytes(*Bytes(column));
        return;
    default:
        ReadText(column, out);
        return;
    }
}

Variant SqliteCursor::Value(int column) const
{
    Variant value;
    ReadValue(column, value);
    return value;
}

void SqliteCursor::ReadValue(int column, Variant& out) const
{
    sqlite3_stmt* s = stmt_.get();
    int storage = sqlite3_column_type(s, column);
    if (storage == SQLITE_NULL) {
        out.SetNull();
        return;
    }
    // The kind comes from DescribeColumns, and the storage class decides how that kind is read.
    const TColumnInfo& info = columns_[static_cast<std::size_t>(column)];
    // Integer storage is read directly. Anything else goes through SQLite's double conversion and
    // is truncated toward zero: 3.9 gives 3, -3.9 gives -3, and 1e20 or NaN gives 0.
    auto integer = [&]() -> std::int64_t {
        if (storage == SQLITE_INTEGER)
            return sqlite3_column_int64(s, column);
        double d = sqlite3_column_double(s, column);
        // Only doubles within the int64 range have an integer form (the cast
        // is undefined for the rest).
        return std::isfinite(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0
                   ? static_cast<std::int64_t>(d)
                   : 0;
    };
    switch (info.type) {
    case ftBoolean:
        // Numbers are true when non-zero. Texts go through ReadStoredBoolean, so "Y" or "1" is
        // true and "N" is false.
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            out.SetBool(sqlite3_column_double(s, column) != 0);
        else
            out.SetBool(ReadStoredBoolean(RawText(column)));
        return;
    case ftSmallint:
        out.SetInt(integer(), varSmallint);
        return;
    case ftInteger:
        out.SetInt(integer(), varInteger);
        return;
    case ftLargeint:
        out.SetInt(integer(), varInt64);
        return;
    case ftFloat:
        out.SetDouble(sqlite3_column_double(s, column));
        return;
    case ftDate:
    case ftTime:
    case ftDateTime: {
        // Numeric storage is already a day count, and text storage is parsed. A date drops the
        // time: 45000.75 becomes 45000. Other kinds also carry ExactDateTimeText, which keeps a
        // fractional-second text that the day count cannot hold.
        const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
        double days = number ? sqlite3_column_double(s, column) : ReadStoredDateTime(RawText(column));
        if (info.type == ftDate)
            out.SetDate(std::trunc(days));
        else
            out.SetDate(days, number ? std::string() : ExactDateTimeText(RawText(column)));
        return;
    }
    case ftBlob:
    case ftBytes:
        out.SetBytes(*Bytes(column));
        return;
    // Any other kind, text included, reads as text.
    default:
        ReadText(column, out);
        return;
    }
}
