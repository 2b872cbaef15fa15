/*
 * Reads the current row's values by column name; each lookup scans the names in order and raises
 * EDatabaseError when there is no current row or no such column.
 */
#include "db/ResultSet.h"

#include "db/DbError.h"

std::size_t TZResultSet::Index(const std::string& column) const
{
    // current_ is -1 before the first Next and equals the row count after the last, so both raise
    // here.
    if (current_ < 0 || current_ >= static_cast<long>(rows_.size()))
        throw EDatabaseError("No current row in the metadata result");
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] == column)
            return i;
    throw EDatabaseError("Column not found: " + column);
}

const Variant& TZResultSet::GetValue(const std::string& column) const
{
    return rows_[static_cast<std::size_t>(current_)][Index(column)];
}

bool TZResultSet::IsNull(const std::string& column) const
{
    const Variant& v = GetValue(column);
    // An empty value also counts as null.
    return v.IsNull() || v.IsEmpty();
}

std::string TZResultSet::GetString(const std::string& column) const
{
    return GetValue(column).ToString();
}

int TZResultSet::GetInt(const std::string& column) const
{
    const Variant& v = GetValue(column);
    return v.IsNull() ? 0 : v.ToInt32();
}

bool TZResultSet::GetBoolean(const std::string& column) const
{
    const Variant& v = GetValue(column);
    return v.IsNull() ? false : v.ToBool();
}
