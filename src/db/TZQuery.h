#pragma once
// A query on a connection: either a statement that returns rows (Open,
// walked forward) or one run with parameters (ExecSQL).  Rows stream from
// the driver: the query never holds more than its current row, and it answers
// the record count and the last row without reading the table into memory.

#include "db/TField.h"
#include "db/TZConnection.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TZQuery {
public:
    TZQuery() = default;
    TZQuery(const TZQuery&) = delete;
    TZQuery& operator=(const TZQuery&) = delete;

    TZConnection* Connection = nullptr;

    // The statement text.  Setting it closes the query and re-reads the
    // parameters (":name" outside quotes and brackets).
    void SetSQL(const std::string& sql);
    const std::string& SQL() const { return sql_; }

    void Open();
    void Close();
    bool Active() const { return cursor_ != nullptr; }

    // Runs the statement with the current parameter values.
    void ExecSQL();

    // Navigation.
    void First();
    void Next();
    void Last();
    bool Eof() const { return eof_; }
    long long RecordCount();

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    const TField& Fields(int index) const { return fields_.at(static_cast<std::size_t>(index)); }
    const TField& FieldByName(const std::string& name) const;

    int ParamCount() const { return static_cast<int>(params_.size()); }
    TParam& Params(int index) { return params_.at(static_cast<std::size_t>(index)); }
    std::span<TParam> AllParams() { return params_; }

    // Direct reads of the current row by 1-based column number.
    bool IsNull(int column) const;
    std::string GetUnicodeString(int column) const;        // whole text, "" for null
    std::string GetString(int column) const;               // whole text, "" for null
    std::optional<std::string> GetBlob(int column) const;  // nothing for null
    Variant GetStoredValue(int column) const;              // as the store holds it (IRowCursor)
    void ReadStoredValue(int column, Variant& out) const;  // GetStoredValue into a kept value

    // Used by TField.
    Variant FieldValue(int index) const;
    void ReadFieldValue(int index, Variant& out) const;
    bool HasRow() const;

private:
    IConnection& Driver() const;
    void Reopen();
    void EnsureLastRow() const;
    IRowCursor& CurrentCursor() const;

    std::string sql_;
    std::vector<TParam> params_;
    std::vector<TField> fields_;
    std::unique_ptr<IRowCursor> cursor_;
    std::unique_ptr<IStatement> statement_;
    bool eof_ = true;
    bool atLast_ = false;  // positioned on the last row, fetched lazily
    bool onFirstRow_ = false;
    mutable std::unique_ptr<IRowCursor> lastCursor_;
    long long recordCount_ = -1;
};
