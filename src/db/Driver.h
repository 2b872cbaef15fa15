#pragma once
// The interface between the access layer (TZConnection, TZQuery) and a store
// driver.  A driver is chosen by protocol name when a connection opens:
// "sqlite-3" (libsqlite3), "sqlite-2.8" (recognised, cannot open here) and
// "ado" (Access files through our Jet library).

#include "db/FieldType.h"
#include "db/ResultSet.h"
#include "db/TParam.h"
#include "util/Variant.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a driver reports of one column of a result.
struct TColumnInfo {
    std::string name;
    TFieldType type = ftUnknown;
    int size = 0;                   // only for ftString, ftWideString, ftBytes
    bool required = false;          // writable and does not accept nulls
    std::string defaultExpression;  // a default held by the field itself
};

// A forward-only stream of rows.  Column numbers are 0-based here.
class IRowCursor {
public:
    virtual ~IRowCursor() = default;
    virtual const std::vector<TColumnInfo>& Columns() const = 0;
    // Moves to the next row; false once past the last.
    virtual bool Next() = 0;
    virtual bool IsNull(int column) const = 0;
    // The value converted to the column's reported kind; null when null.
    virtual Variant Value(int column) const = 0;
    // The whole stored text (UTF-8), "" for null.
    virtual std::string Text(int column) const = 0;
    // The whole stored bytes, nothing for null.
    virtual std::optional<std::string> Bytes(int column) const = 0;
    // The value as the store holds it, before any conversion to the column's
    // kind: a store that keeps every value in its column's own type (a Harrow
    // map) answers Value; one that keeps any value in any column (SQLite)
    // answers its integer, real, text or bytes.
    virtual Variant StoredValue(int column) const { return Value(column); }
    // Value and StoredValue refilling a value kept by the caller, so that a
    // row read field by field into the same values allocates nothing.
    virtual void ReadValue(int column, Variant& out) const { out = Value(column); }
    virtual void ReadStoredValue(int column, Variant& out) const { out = StoredValue(column); }
};

// A statement with positional parameters, prepared once and run per row.
class IStatement {
public:
    virtual ~IStatement() = default;
    virtual void Execute(const std::vector<TParam>& params) = 0;
};

class IConnection {
public:
    virtual ~IConnection() = default;

    // Finishes the store's work before the connection goes away; raises when
    // that fails.  Closing without it (on an error path) loses nothing that
    // the driver can still save.
    virtual void Close() {}

    // Runs one statement that returns no rows.
    virtual void ExecuteDirect(const std::string& sql) = 0;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual bool InTransaction() const = 0;

    // Opens a row stream on a query.
    virtual std::unique_ptr<IRowCursor> OpenCursor(const std::string& sql) = 0;
    // Number of rows the query returns, without holding them.
    virtual long long CountRows(const std::string& sql);
    // The row count a table's definition keeps, where the store keeps one
    // apart from the rows (Access does; SQLite does not).  A hint only: the
    // rows a cursor returns are the table's, and the two can differ in a
    // file Access left with a stale count.
    virtual std::optional<long long> StoredRowCount(const std::string&) { return std::nullopt; }
    // A cursor positioned on the last row of the query (Next() already called),
    // or one that is past its end when the query has no rows.
    virtual std::unique_ptr<IRowCursor> OpenAtLastRow(const std::string& sql);

    // A statement with parameters; `paramNames` lists them in order of use.
    virtual std::unique_ptr<IStatement> Prepare(const std::string& sql,
                                                const std::vector<std::string>& paramNames) = 0;

    // Metadata.  An empty pattern means no restriction.
    virtual TZResultSet GetTables(const std::string& tablePattern, const std::vector<std::string>& types) = 0;
    virtual TZResultSet GetColumns(const std::string& tablePattern, const std::string& columnPattern) = 0;
    virtual TZResultSet GetIndexInfo(const std::string& table, bool unique) = 0;
    // The columns of a table whose values the store itself keeps unique and
    // free of nulls, each on its own: the column of a one-column primary key
    // or unique index that admits no null.  Empty when the store says nothing.
    virtual std::vector<std::string> UniqueKeyColumns(const std::string& table);
    // The columns of the table's primary key in key order; empty for none.
    virtual std::vector<std::string> PrimaryKeyColumns(const std::string&) { return {}; }
};

// Opens a store with the named protocol; raises EDatabaseError on failure
// (EPasswordError for a protected store opened without its `password`).
std::unique_ptr<IConnection> OpenDriverConnection(const std::string& protocol, const std::string& database,
                                                  bool readOnly, const std::string& password = {});
