#pragma once
// A forward-only row stream over one SQLite statement.  Values are read back
// by the column's reported kind: Booleans from Y/N texts, date-times from
// their texts, binary columns with their escapes undone.

#include "db/Driver.h"
#include "db/sqlite/SqliteHandle.h"

class SqliteCursor : public IRowCursor {
public:
    SqliteCursor(SqliteDb db, SqliteStmt stmt);

    const std::vector<TColumnInfo>& Columns() const override { return columns_; }
    bool Next() override;
    bool IsNull(int column) const override;
    Variant Value(int column) const override;
    std::string Text(int column) const override;
    std::optional<std::string> Bytes(int column) const override;
    Variant StoredValue(int column) const override;
    void ReadValue(int column, Variant& out) const override;
    void ReadStoredValue(int column, Variant& out) const override;

private:
    void DescribeColumns();
    std::string RawText(int column) const;
    std::string_view RawView(int column) const;  // valid until the cursor moves
    void ReadText(int column, Variant& out) const;

    SqliteDb db_;
    SqliteStmt stmt_;
    std::vector<TColumnInfo> columns_;
    bool done_ = false;
};
