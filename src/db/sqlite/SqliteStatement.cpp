#include "db/sqlite/SqliteStatement.h"

#include "db/DbError.h"
#include "db/sqlite/SqliteValues.h"

#include <algorithm>

namespace {

// The text stays alive and unchanged until the statement runs.
void BindText(sqlite3_stmt* s, int index, const std::string& text)
{
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// The stored date-time form 'yyyy-mm-dd hh:mm:ss', and '.zzz' after it where
// the time has milliseconds, written without the printf machinery: this runs
// once per date value of every row.
void FormatStoredDateTime(double days, std::string& out)
{
    int y, mo, d, h, mi, sec, ms;
    DecodeDateTime(days, y, mo, d, h, mi, sec, ms);
    if (y < 0 || y > 9999) {
        out = FormatDateTime(days);
        return;
    }
    char text[] = "0000-00-00 00:00:00.000";
    auto put = [&text](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[at + i] = static_cast<char>('0' + value % 10);
    };
    put(0, y, 4);
    put(5, mo, 2);
    put(8, d, 2);
    put(11, h, 2);
    put(14, mi, 2);
    put(17, sec, 2);
    put(20, ms, 3);
    constexpr std::size_t kSeconds = sizeof "0000-00-00 00:00:00" - 1;
    out.assign(text, ms != 0 ? sizeof text - 1 : kSeconds);
}

}  // namespace

void SqliteStatement::Bind(int index, const TParam& param)
{
    sqlite3_stmt* s = stmt_.get();
    const Variant& value = param.Value();
    if (value.IsNull() || value.IsEmpty()) {
        sqlite3_bind_null(s, index);
        return;
    }
    // A value already of its parameter's kind is bound as it is held; the
    // conversions below give the same for it.
    TParamKind kind = param.EffectiveKind();
    switch (kind) {
    case TParamKind::Boolean: {
        bool yes = value.Type() == varBoolean ? value.RawInt() != 0 : param.AsBool();
        sqlite3_bind_text(s, index, yes ? "Y" : "N", 1, SQLITE_STATIC);
        break;
    }
    case TParamKind::SmallInt:
    case TParamKind::Integer:
    case TParamKind::LargeInt:
        sqlite3_bind_int64(s, index, value.IsInteger() ? value.RawInt() : param.AsInt64());
        break;
    case TParamKind::Float:
        // Bound as a double, so the value arrives exactly.
        sqlite3_bind_double(s, index, value.Type() == varDouble ? value.RawDouble() : param.AsDouble());
        break;
    case TParamKind::Text:
    case TParamKind::Unknown:
        // A text parameter is bound where it is: the parameters outlive the step.
        if (value.IsString()) {
            BindText(s, index, value.RawText());
            break;
        }
        BindMadeText(index, param, TParamKind::Text);
        break;
    case TParamKind::DateTime:
    case TParamKind::Blob:
        BindMadeText(index, param, kind);
        break;
    }
}

// Apart from Bind, which runs for every value of every row: the texts made
// here need room that the kinds bound as they are held do not.
void SqliteStatement::BindMadeText(int index, const TParam& param, TParamKind kind)
{
    const Variant& value = param.Value();
    std::string& text = texts_[static_cast<std::size_t>(index - 1)];
    if (kind == TParamKind::DateTime) {
        // A date finer than the day count (Date/Time Extended) is stored in
        // its own exact text, which reads back as the same date-time.
        if (value.Type() == varDate && !value.RawText().empty())
            text = value.RawText();
        else
            FormatStoredDateTime(param.AsDateTime(), text);
    } else if (kind == TParamKind::Blob) {
        text = EscapeBlobText(param.AsBytes());
    } else {
        text = param.AsText();
    }
    BindText(stmt_.get(), index, text);
}

void SqliteStatement::Execute(const std::vector<TParam>& params)
{
    sqlite3_stmt* s = stmt_.get();
    sqlite3_reset(s);
    int count = sqlite3_bind_parameter_count(s);
    texts_.resize(static_cast<std::size_t>(count));
    int given = std::min(count, static_cast<int>(params.size()));
    const TParam* param = params.data();
    for (int i = 0; i < given; ++i)
        Bind(i + 1, param[i]);
    for (int i = given; i < count; ++i)
        sqlite3_bind_null(s, i + 1);
    int rc = sqlite3_step(s);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) {
        std::string message = SqliteErrorText(db_.get());
        int code = sqlite3_extended_errcode(db_.get());
        sqlite3_reset(s);
        ThrowSqliteError(code, "SQL Error: " + message);
    }
}
