#pragma once
// A prepared SQLite statement run once per row with positional parameters.
// Each parameter is stored in the Tessel form of its kind.

#include "db/Driver.h"
#include "db/sqlite/SqliteHandle.h"

#include <string>
#include <vector>

class SqliteStatement : public IStatement {
public:
    SqliteStatement(SqliteDb db, SqliteStmt stmt) : db_(std::move(db)), stmt_(std::move(stmt)) {}
    void Execute(const std::vector<TParam>& params) override;

private:
    void Bind(int index, const TParam& param);
    // The kinds stored as a text of their own making: dates, blobs, and
    // values that are texts of no kind yet.
    void BindMadeText(int index, const TParam& param, TParamKind kind);

    // The texts bound to the current execution, kept until the next one so
    // that SQLite needs no copy of its own.
    std::vector<std::string> texts_;

    SqliteDb db_;
    SqliteStmt stmt_;
};
