#pragma once
// A small in-memory, forward-only result of named columns, used for the
// metadata lists (tables, columns, indexes), which are short.

#include "util/Variant.h"

#include <string>
#include <vector>

class TZResultSet {
public:
    explicit TZResultSet(std::vector<std::string> columns) : columns_(std::move(columns)) {}

    void AddRow(std::vector<Variant> row) { rows_.push_back(std::move(row)); }

    // Moves to the next row; false once past the last.
    bool Next() { return ++current_ < static_cast<long>(rows_.size()); }

    bool IsNull(const std::string& column) const;
    std::string GetString(const std::string& column) const;  // null gives ""
    int GetInt(const std::string& column) const;             // null gives 0
    bool GetBoolean(const std::string& column) const;        // null gives false
    const Variant& GetValue(const std::string& column) const;

    std::size_t RowCount() const { return rows_.size(); }

private:
    std::size_t Index(const std::string& column) const;

    std::vector<std::string> columns_;
    std::vector<std::vector<Variant>> rows_;
    long current_ = -1;
};

// Column names of the metadata results.
namespace meta {
inline const std::vector<std::string> kTableColumns = {"TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "TABLE_TYPE",
                                                       "REMARKS"};
inline const std::vector<std::string> kColumnColumns = {
    "TABLE_CAT",   "TABLE_SCHEM", "TABLE_NAME", "COLUMN_NAME",      "DATA_TYPE",  "TYPE_NAME",
    "COLUMN_SIZE", "NULLABLE",    "COLUMN_DEF", "ORDINAL_POSITION", "IS_NULLABLE"};
inline const std::vector<std::string> kIndexColumns = {
    "TABLE_CAT",   "TABLE_SCHEM", "TABLE_NAME",       "NON_UNIQUE",  "INDEX_QUALIFIER",
    "INDEX_NAME",  "TYPE",        "ORDINAL_POSITION", "COLUMN_NAME", "ASC_OR_DESC",
    "CARDINALITY", "PAGES",       "FILTER_CONDITION"};
}  // namespace meta
