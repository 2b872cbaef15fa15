/*
 * Chooses the connection protocol from a map's format, opens the map read-only on an inspection
 * connection and counts its zones and rooms. Each step catches its own exceptions, so a failure
 * ends in false, a closed connection, an empty protocol or a count of 0.
 */
#include "app/MapInspection.h"

#include "app/MapFileNames.h"
#include "db/DbError.h"
#include "db/TZQuery.h"
#include "engine/DBConvert.h"
#include "engine/SQLiteUtils.h"
#include "util/UTILS.h"

#include <algorithm>

namespace {

constexpr const char* kAdoProtocol = "ado";
constexpr const char* kDefaultSQLiteProtocol = "sqlite-3";

// The first column of the first row of a one-value query, or 0.
int CountOf(TZQuery& Query, const char* SQL)
{
    // Any failure closes the query, ignoring errors on that close too, and counts as 0. So does an
    // empty result or a value VarToIntDef cannot read.
    try {
        Query.SetSQL(SQL);
        Query.Open();
        int count = Query.Eof() ? 0 : VarToIntDef(Query.Fields(0).Value(), 0);
        Query.Close();
        return count;
    } catch (...) {
        try {
            Query.Close();
        } catch (...) {
        }
        return 0;
    }
}

}  // namespace

std::string ProtocolFor(const std::string& FileName, MapFormat Format)
{
    if (Format == kHarrowFormat)
        return kAdoProtocol;
    if (Format == kTesselFormat) {
        try {
            // An unreadable file or one that is not SQLite makes detection throw, which gives ""
            // and so a failed open.
            return DetectSQLiteProtocol(FileName, false, kDefaultSQLiteProtocol);
        } catch (...) {
            return {};
        }
    }
    return {};
}

bool OpenMap(const std::string& FileName, MapFormat Format, TZConnection& Connection,
             const TPasswordRequest& Passwords)
{
    try {
        // The connection is closed first, so a failed open never leaves the last map open.
        if (Connection.Connected())
            Connection.Disconnect();
        if (!MapFileExists(FileName))
            return false;
        Connection.Protocol = ProtocolFor(FileName, Format);
        // Protocol and Database are set before the empty-protocol check, so a file of unknown
        // protocol still leaves its name in the connection settings.
        Connection.Database =
            Connection.Protocol == kAdoProtocol ? kInspectionJetPrefix + FileName : FileName;
        if (Connection.Protocol.empty())
            return false;
        Connection.ReadOnly = true;
        // The password of the map looked at before is not this one's.
        std::fill(Connection.Password.begin(), Connection.Password.end(), '\0');
        Connection.Password.clear();
        ConnectMap(Connection, FileName, Passwords);
        return Connection.Connected();
    } catch (const EPasswordError&) {
        // With a password source, a refused or wrong password means false. Without one, the map
        // counts as present (true) while the connection stays closed.
        return !Passwords;
    } catch (...) {
        return false;
    }
}

TMapCounts CountZonesAndRooms(TZConnection& Connection)
{
    TMapCounts counts;
    if (!Connection.Connected())
        return counts;
    TZQuery query;
    // One query object runs both counts; CountOf closes it after each.
    query.Connection = &Connection;
    counts.Zones = CountOf(query, "SELECT Count(ZoneId) FROM ZoneTbl");
    counts.Rooms = CountOf(query, "SELECT Count(ObjId) FROM ObjectTbl");
    return counts;
}
