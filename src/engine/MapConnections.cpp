/*
 * Builds and opens connections to maps and lists what a map holds. CreateMapConnection only sets
 * the protocol and database for the format, so ConnectMap must follow before GetTableNames or
 * GetLinkedTables can read the catalogue. ConnectMap retries when the connection raises a password
 * error, asking the caller for a new password each time.
 */
#include "engine/DBConvert.h"
#include "engine/EngineError.h"
#include "engine/SQLiteUtils.h"

#include "db/DbError.h"

#include <algorithm>

std::unique_ptr<TZConnection> CreateMapConnection(const std::string& FileName, MapFormat Format)
{
    auto connection = std::make_unique<TZConnection>();
    if (Format == kHarrowFormat) {
        connection->Protocol = "ado";
        connection->Database = kJetConnectionPrefix + FileName;
    } else if (Format == kTesselFormat) {
        connection->Database = FileName;
        connection->Protocol = DetectSQLiteProtocol(FileName, false, "sqlite-3");
    }
    return connection;
}

void GetTableNames(TZConnection& Connection, std::vector<std::string>& Names)
{
    // Cleared first, so a reused vector ends up with only this connection's tables.
    Names.clear();
    TZResultSet tables = Connection.GetTables("", "", "", {"TABLE"});
    while (tables.Next())
        Names.push_back(tables.GetString("TABLE_NAME"));
}

void GetLinkedTables(TZConnection& Connection, std::vector<TLinkedTable>& Links)
{
    Links.clear();
    TZResultSet links = Connection.GetTables("", "", "", {"LINK", "PASS-THROUGH"});
    while (links.Next())
        Links.push_back({links.GetString("TABLE_NAME"), links.GetString("REMARKS")});
}

void ConnectMap(TZConnection& Connection, const std::string& FileName, const TPasswordRequest& Passwords)
{
    // A front end that keeps giving a wrong password is not asked forever.
    constexpr int kMostAttempts = 5;
    // With a wrong password each time, attempts 1 to 4 ask `Passwords` again and attempt 5
    // rethrows, so a front end is asked four times.
    for (int attempt = 1;; ++attempt) {
        try {
            Connection.Connect();
            return;
        } catch (const EPasswordError& e) {
            if (!Passwords || attempt == kMostAttempts)
                throw;
            // The flag is true when a password was given and refused, false when none was given.
            std::optional<std::string> password = Passwords(FileName, !e.Missing);
            if (!password)
                throw;
            // The old password's characters are overwritten before the new one replaces it.
            std::fill(Connection.Password.begin(), Connection.Password.end(), '\0');
            Connection.Password = std::move(*password);
            std::fill(password->begin(), password->end(), '\0');
        }
    }
}
