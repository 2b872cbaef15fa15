#pragma once
// The window's brief look into a map: open it on an inspection connection and
// count its zones and rooms.  Nothing here raises: every failure ends in a
// closed connection or a count of 0.

#include "db/TZConnection.h"
#include "engine/MapFormat.h"
#include "engine/RunProtocol.h"

#include <string>

// The Jet connection string of the inspection connections; the file name
// follows it directly.
inline constexpr const char* kInspectionJetPrefix =
    "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=false;Data Source=";

// "ado" for a Harrow map; for a Tessel map the SQLite protocol its header
// names ("sqlite-3" or "sqlite-2.8"), or "" when the file is unreadable or
// no SQLite file; "" for any other format.
std::string ProtocolFor(const std::string& FileName, MapFormat Format);

// Closes `Connection`, then opens it on an existing map file.  True when the
// connection is open afterwards.  A missing file leaves its settings alone.
// The map is opened read-only: a look never changes or creates a file.  A
// Harrow map protected by a password is opened with the one `Passwords`
// gives (false when it gives none that opens it); without `Passwords` it
// is not asked for: the map counts as one (true) and the connection stays
// closed.
bool OpenMap(const std::string& FileName, MapFormat Format, TZConnection& Connection,
             const TPasswordRequest& Passwords = nullptr);

struct TMapCounts {
    int Zones = 0;
    int Rooms = 0;
};

// The rows of ZoneTbl and ObjectTbl; 0 for a table whose count fails, both 0
// on a closed connection.
TMapCounts CountZonesAndRooms(TZConnection& Connection);
