#pragma once
// Row cursors of the "ado" driver, and how a Jet column is reported: the ADO
// data type the Jet provider gives it (AdoTypes.h) decides the field kind and size.

#include "db/Driver.h"
#include "jet/read/Database.h"

#include <memory>
#include <vector>

// What the driver reports of a Jet column.
TColumnInfo DescribeJetColumn(const jet::Column& column);

// A Jet value converted to the reported kind.
Variant JetValueToVariant(const jet::Value& value, TFieldType kind);
void JetValueInto(const jet::Value& value, TFieldType kind, Variant& out);

// Streams the rows of a table, page by page ("SELECT * FROM t").
class AdoTableCursor : public IRowCursor {
public:
    explicit AdoTableCursor(std::unique_ptr<jet::Table> table);

    const std::vector<TColumnInfo>& Columns() const override { return columns_; }
    bool Next() override;
    bool IsNull(int column) const override;
    Variant Value(int column) const override;
    void ReadValue(int column, Variant& out) const override;
    void ReadStoredValue(int column, Variant& out) const override { ReadValue(column, out); }
    std::string Text(int column) const override;
    std::optional<std::string> Bytes(int column) const override;

private:
    const jet::Value& Get(int column) const;

    std::unique_ptr<jet::Table> table_;
    std::unique_ptr<jet::Cursor> cursor_;
    std::vector<TColumnInfo> columns_;
    bool onRow_ = false;
};

// Rows held in memory: a Count result, or a table's last row.
class AdoRowsCursor : public IRowCursor {
public:
    AdoRowsCursor(std::vector<TColumnInfo> columns, std::vector<std::vector<Variant>> rows)
        : columns_(std::move(columns)), rows_(std::move(rows))
    {}

    const std::vector<TColumnInfo>& Columns() const override { return columns_; }
    bool Next() override { return ++current_ < static_cast<long>(rows_.size()); }
    bool IsNull(int column) const override { return Cell(column).IsNull(); }
    Variant Value(int column) const override { return Cell(column); }
    std::string Text(int column) const override { return Cell(column).ToString(); }
    std::optional<std::string> Bytes(int column) const override;

private:
    const Variant& Cell(int column) const;

    std::vector<TColumnInfo> columns_;
    std::vector<std::vector<Variant>> rows_;
    long current_ = -1;
};
