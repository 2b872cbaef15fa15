#pragma once
// One field of an open query: what the driver reports of the column, and its
// value on the query's current row.

#include "db/Driver.h"

class TZQuery;

class TField {
public:
    TField(const TZQuery& query, int index, TColumnInfo info)
        : query_(&query), index_(index), info_(std::move(info))
    {}

    const std::string& FieldName() const { return info_.name; }
    TFieldType DataType() const { return info_.type; }
    int Size() const { return info_.size; }
    bool Required() const { return info_.required; }
    const std::string& DefaultExpression() const { return info_.defaultExpression; }
    int Index() const { return index_; }

    // Null when the query has no current row.
    Variant Value() const;
    // Value into a value kept by the caller, reusing its text's room.
    void ReadValue(Variant& out) const;
    bool IsNull() const;
    std::string AsString() const { return Value().ToString(); }

private:
    const TZQuery* query_;
    int index_;
    TColumnInfo info_;
};
