#include "db/sqlite/SqliteStatement.h"

#include "db/DbError.h"
#include "db/sqlite/SqliteValues.h"

namespace {

void BindText(sqlite3_stmt* s, int index, const std::string& text)
{
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

} // namespace

void SqliteStatement::Bind(int index, const TParam& param)
{
    sqlite3_stmt* s = stmt_.get();
    if (param.IsNull()) {
        sqlite3_bind_null(s, index);
        return;
    }
    switch (param.Kind()) {
    case TParamKind::Boolean:
        BindText(s, index, param.AsBool() ? "Y" : "N");
        break;
    case TParamKind::SmallInt: case TParamKind::Integer: case TParamKind::LargeInt:
        sqlite3_bind_int64(s, index, param.AsInt64());
        break;
    case TParamKind::Float:
        // Bound as a double, so the value arrives exactly.
        sqlite3_bind_double(s, index, param.AsDouble());
        break;
    case TParamKind::DateTime:
        BindText(s, index, FormatDateTime(param.AsDateTime()));
        break;
    case TParamKind::Blob:
        BindText(s, index, EscapeBlobText(param.AsBytes()));
        break;
    case TParamKind::Text: case TParamKind::Unknown:
        BindText(s, index, param.AsText());
        break;
    }
}

void SqliteStatement::Execute(const std::vector<TParam>& params)
{
    sqlite3_stmt* s = stmt_.get();
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    int count = sqlite3_bind_parameter_count(s);
    for (int i = 0; i < count && i < static_cast<int>(params.size()); ++i)
        Bind(i + 1, params[static_cast<std::size_t>(i)]);
    int rc = sqlite3_step(s);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) {
        std::string message = sqlite3_errmsg(db_.get());
        sqlite3_reset(s);
        throw EDatabaseError("SQL Error: " + message);
    }
}
