/*
 * Runs statements on a connection's driver. SetSQL parses parameter names and drops any prepared
 * statement and cursor; Open starts a forward-only cursor and builds one TField per column;
 * ExecSQL prepares once, then executes with the current parameters. Navigation keeps eof_,
 * onFirstRow_ and atLast_ in step: going back to the first row reopens the cursor, and the last
 * row comes from a separate driver cursor opened only when a value is read there.
 */
#include "db/TZQuery.h"

#include "db/DbError.h"

#include <cctype>

namespace {

// Parameter names in order of first use: ":name" outside quoted text and
// brackets.  "::" is not a parameter.  Comments are not recognised: a ":name"
// inside one counts as a parameter.
std::vector<std::string> ParseParamNames(const std::string& sql)
{
    std::vector<std::string> names;
    char quote = 0;
    // For "WHERE a = :id AND b = ':x' AND c = :id OR d = a::int" the result is just {"id"}: ':x'
    // is quoted, the second :id is a duplicate and :: is skipped.
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (quote) {
            // A bracket closes only on ']', which is set as its closing quote below, so quote
            // characters inside brackets are ignored.
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') {
            quote = c;
        } else if (c == '[') {
            quote = ']';
        } else if (c == ':' && i + 1 < sql.size()) {
            if (sql[i + 1] == ':') {
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_'))
                ++j;
            // A colon not followed by a letter, digit or underscore stays plain text.
            if (j > i + 1) {
                std::string name = sql.substr(i + 1, j - i - 1);
                bool seen = false;
                for (const auto& n : names)
                    seen = seen || n == name;
                if (!seen)
                    names.push_back(name);
                // Jumps to the name's last character so that the loop's increment resumes right
                // after it.
                i = j - 1;
            }
        }
    }
    return names;
}

}  // namespace

IConnection& TZQuery::Driver() const
{
    if (!Connection)
        throw EDatabaseError("The query has no connection");
    return Connection->Driver();
}

void TZQuery::SetSQL(const std::string& sql)
{
    Close();
    statement_.reset();
    sql_ = sql;
    // Parameters are rebuilt from the new text, so values bound before are lost.
    params_.clear();
    for (auto& name : ParseParamNames(sql))
        params_.emplace_back(name);
}

void TZQuery::Open()
{
    // An open query is not run again; call Close first to re-execute it.
    if (cursor_)
        return;
    cursor_ = Driver().OpenCursor(sql_);
    fields_.clear();
    const auto& columns = cursor_->Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        fields_.emplace_back(*this, static_cast<int>(i), columns[i]);
    // The first row is fetched at once, so Eof is already true for an empty result.
    eof_ = !cursor_->Next();
    atLast_ = false;
    onFirstRow_ = true;
    recordCount_ = -1;
}

void TZQuery::Close()
{
    cursor_.reset();
    lastCursor_.reset();
    fields_.clear();
    eof_ = true;
    atLast_ = false;
    recordCount_ = -1;
}

void TZQuery::Reopen()
{
    // A forward-only cursor cannot rewind, so the statement runs again; the fields and the cached
    // record count are kept.
    cursor_ = Driver().OpenCursor(sql_);
    eof_ = !cursor_->Next();
    atLast_ = false;
    onFirstRow_ = true;
}

void TZQuery::ExecSQL()
{
    // Prepared on the first run with the parameter names in order, then reused until SetSQL
    // discards it.
    if (!statement_)
        statement_ = Driver().Prepare(sql_, [this] {
            std::vector<std::string> names;
            for (const auto& p : params_)
                names.push_back(p.Name());
            return names;
        }());
    statement_->Execute(params_);
}

void TZQuery::First()
{
    if (!cursor_)
        throw EDatabaseError("Operation is not allowed on a closed dataset");
    // Reopens only when the cursor has moved past the first row or the position is on the last
    // row.
    if (!onFirstRow_ || atLast_)
        Reopen();
}

void TZQuery::Next()
{
    if (!cursor_)
        throw EDatabaseError("Operation is not allowed on a closed dataset");
    // From the last row, Next just reaches the end without touching the row cursor.
    if (atLast_) {
        atLast_ = false;
        eof_ = true;
        onFirstRow_ = false;
        return;
    }
    if (eof_)
        return;
    eof_ = !cursor_->Next();
    onFirstRow_ = false;
}

void TZQuery::Last()
{
    if (!cursor_)
        throw EDatabaseError("Operation is not allowed on a closed dataset");
    // The last row is fetched only when one of its values is read.
    atLast_ = true;
    // With no rows there is no last row, so Eof is set; the count comes from the driver and is
    // cached.
    eof_ = RecordCount() == 0;
}

long long TZQuery::RecordCount()
{
    if (!cursor_)
        return 0;
    // The driver is asked once per open; -1 marks the count as not yet known.
    if (recordCount_ < 0)
        recordCount_ = Driver().CountRows(sql_);
    return recordCount_;
}

const TField& TZQuery::FieldByName(const std::string& name) const
{
    for (const auto& f : fields_)
        if (f.FieldName() == name)
            return f;
    throw EDatabaseError("Field '" + name + "' not found");
}

void TZQuery::EnsureLastRow() const
{
    if (!lastCursor_)
        lastCursor_ = Connection->Driver().OpenAtLastRow(sql_);
}

bool TZQuery::HasRow() const
{
    return cursor_ && !eof_;
}

namespace {
void CheckColumn(int column, std::size_t count)
{
    // Columns are 1-based, and callers check the range before the row, so a bad number raises even
    // when there is no current row.
    if (column < 1 || static_cast<std::size_t>(column) > count)
        throw EDatabaseError("Column index out of range: " + std::to_string(column));
}
}  // namespace

IRowCursor& TZQuery::CurrentCursor() const
{
    // The last-row cursor is opened on the first read and is read without calling Next.
    if (atLast_) {
        EnsureLastRow();
        return *lastCursor_;
    }
    return *cursor_;
}

bool TZQuery::IsNull(int column) const
{
    CheckColumn(column, fields_.size());
    if (!HasRow())
        return true;
    return CurrentCursor().IsNull(column - 1);
}

std::string TZQuery::GetUnicodeString(int column) const
{
    return GetString(column);
}

std::string TZQuery::GetString(int column) const
{
    CheckColumn(column, fields_.size());
    if (!HasRow())
        return {};
    return CurrentCursor().Text(column - 1);
}

std::optional<std::string> TZQuery::GetBlob(int column) const
{
    CheckColumn(column, fields_.size());
    if (!HasRow())
        return std::nullopt;
    return CurrentCursor().Bytes(column - 1);
}

Variant TZQuery::GetStoredValue(int column) const
{
    CheckColumn(column, fields_.size());
    if (!HasRow())
        return Variant::Null();
    return CurrentCursor().StoredValue(column - 1);
}

void TZQuery::ReadStoredValue(int column, Variant& out) const
{
    CheckColumn(column, fields_.size());
    if (!HasRow())
        out.SetNull();
    else
        CurrentCursor().ReadStoredValue(column - 1, out);
}

Variant TZQuery::FieldValue(int index) const
{
    if (!HasRow())
        return Variant::Null();
    return CurrentCursor().Value(index);
}

void TZQuery::ReadFieldValue(int index, Variant& out) const
{
    if (!HasRow())
        out.SetNull();
    else
        CurrentCursor().ReadValue(index, out);
}

Variant TField::Value() const
{
    return query_->FieldValue(index_);
}

void TField::ReadValue(Variant& out) const
{
    query_->ReadFieldValue(index_, out);
}

bool TField::IsNull() const
{
    // The field index is 0-based while IsNull takes a 1-based column.
    return query_->IsNull(index_ + 1);
}
