/*
 * Supplies the IConnection fallbacks that need nothing but OpenCursor, and picks a driver by
 * protocol name. CountRows steps a cursor to its end, OpenAtLastRow runs the query twice using
 * that count, and UniqueKeyColumns reports no columns.
 */
#include "db/Driver.h"

#include "db/DbError.h"
#include "db/jet/AdoDriver.h"
#include "db/sqlite/SqliteConnection.h"

long long IConnection::CountRows(const std::string& sql)
{
    auto cursor = OpenCursor(sql);
    long long count = 0;
    while (cursor->Next())
        ++count;
    return count;
}

std::unique_ptr<IRowCursor> IConnection::OpenAtLastRow(const std::string& sql)
{
    // Generic form: walk to the end twice, the second time stopping on the
    // last row.  Drivers that can seek do better.
    long long count = CountRows(sql);
    auto cursor = OpenCursor(sql);
    for (long long i = 0; i < count; ++i)
        cursor->Next();
    // With no rows, one Next leaves the cursor past its end; with three rows, the loop's three
    // Next calls stop on the third.
    if (count == 0)
        cursor->Next();
    return cursor;
}

std::vector<std::string> IConnection::UniqueKeyColumns(const std::string&)
{
    return {};
}

std::unique_ptr<IConnection> OpenDriverConnection(const std::string& protocol, const std::string& database,
                                                  bool readOnly, const std::string& password)
{
    if (protocol == "sqlite-3")
        return OpenSqliteConnection(database, readOnly);
    if (protocol == "sqlite-2.8")
        throw EDatabaseError("Cannot open " + database +
                             ": it is an SQLite 2 database, and no SQLite 2 library is "
                             "available on this system");
    if (protocol == "ado")
        return OpenAdoConnection(database, readOnly, password);
    // Protocol names are matched exactly, so any other spelling ends here.
    throw EDatabaseError("No database driver for protocol \"" + protocol + "\"");
}
