/*
 * Finds a Tessel table's first and last rowids and splits that range into two WHERE clauses, so
 * two readers can each take one half. TesselRowidBounds probes the table, WorthSplitting judges
 * the spread, RowidMiddle picks the split point and RowidHalf writes each clause. The middle rowid
 * goes to the first half, so the two clauses cover every rowid exactly once.
 */
#include "engine/RowidHalves.h"

#include "db/TZQuery.h"
#include "engine/SqlNames.h"
#include "util/AsciiCase.h"

#include <charconv>

std::optional<std::pair<long long, long long>> TesselRowidBounds(TZConnection& Connection,
                                                                 const std::string& TableName)
{
    try {
        const std::string table = QuoteTableName(kTesselFormat, TableName);
        TZQuery query;
        query.Connection = &Connection;
        // LIMIT 0 gives only the column names; a column called _rowid_ in any letter case would
        // hide the real rowid.
        query.SetSQL("SELECT * FROM " + table + " LIMIT 0");  // the names
        query.Open();
        for (int i = 0; i < query.FieldCount(); ++i)
            if (AsciiLower(query.Fields(i).FieldName()) == "_rowid_")
                return std::nullopt;
        query.Close();
        // Each on its own, so that SQLite finds it at an end of the table
        // instead of walking it.
        query.SetSQL("SELECT (SELECT min(_rowid_) FROM " + table + "), (SELECT max(_rowid_) FROM " + table +
                     ")");
        query.Open();
        // On an empty table both subqueries give NULL, which leaves no bounds.
        if (query.Eof() || query.IsNull(1) || query.IsNull(2))
            return std::nullopt;
        long long first = 0, last = 0;
        std::string low = query.GetString(1), high = query.GetString(2);
        if (std::from_chars(low.data(), low.data() + low.size(), first).ec != std::errc() ||
            std::from_chars(high.data(), high.data() + high.size(), last).ec != std::errc())
            return std::nullopt;
        return std::make_pair(first, last);
    } catch (const std::exception&) {
        return std::nullopt;  // no rowid: read whole
    }
}

namespace {

// Last - First as an unsigned count, which cannot overflow.
unsigned long long Spread(long long First, long long Last)
{
    // Unsigned subtraction wraps, so the distance comes out exact even from the lowest to the
    // highest long long; for -5 and 10 it is 15.
    return static_cast<unsigned long long>(Last) - static_cast<unsigned long long>(First);
}

}  // namespace

bool WorthSplitting(const std::pair<long long, long long>& Bounds)
{
    return Spread(Bounds.first, Bounds.second) >= static_cast<unsigned long long>(kRowidsWorthSplitting);
}

long long RowidMiddle(long long First, long long Last)
{
    // For 1 and 10: the spread is 9, half of it is 4, and the middle is 5, so the halves are 1..5
    // and 6..10.
    return static_cast<long long>(static_cast<unsigned long long>(First) + Spread(First, Last) / 2);
}

std::string RowidHalf(bool First, long long Middle)
{
    return std::string(First ? " WHERE _rowid_ <= " : " WHERE _rowid_ > ") + std::to_string(Middle);
}
