// Opening a map for a look and counting its zones and rooms: every failure
// ends in a closed connection or a count of 0, never in an exception.
#include "AppTestKit.h"

#include "app/MapInspection.h"

using namespace apptest;

namespace {

// Harrow always gives "ado", even for a file holding a Tessel map. For Tessel, a SQLite 3 file or
// a missing file gives "sqlite-3", and a file starting with the SQLite 2 header text gives
// "sqlite-2.8". Unrecognised content, and any format value other than the two known ones, gives an
// empty string.
TEST(MapInspection, ProtocolForEachFormat)
{
    qmtest::TempDir dir;
    MakeTesselMap(dir.File("town.dbm"), 1, 1);
    qmtest::WriteFile(dir.File("junk.dbm"), "not a map at all");
    qmtest::WriteFile(dir.File("old.dbm"),
                      std::string("** This file contains an SQLite 2.1 database **") + '\0');
    EXPECT_EQ(ProtocolFor(dir.File("town.dbm"), kHarrowFormat), "ado");
    EXPECT_EQ(ProtocolFor(dir.File("town.dbm"), kTesselFormat), "sqlite-3");
    EXPECT_EQ(ProtocolFor(dir.File("old.dbm"), kTesselFormat), "sqlite-2.8");
    EXPECT_EQ(ProtocolFor(dir.File("junk.dbm"), kTesselFormat), "");
    EXPECT_EQ(ProtocolFor(dir.File("missing.dbm"), kTesselFormat), "sqlite-3");
    EXPECT_EQ(ProtocolFor(dir.File("town.dbm"), static_cast<MapFormat>(2)), "");
    EXPECT_EQ(ProtocolFor(dir.File("town.dbm"), static_cast<MapFormat>(-1)), "");
}

// One connection object is reused across every call, so each case also shows what a failed open
// leaves behind in it.
TEST(MapInspection, OpenMapOpensOnlyExistingMapsOfTheRightKind)
{
    qmtest::TempDir dir;
    MakeTesselMap(dir.File("town.dbm"), 2, 3);
    qmtest::WriteFile(dir.File("junk.dbm"), "not a map at all");
    TZConnection db;

    EXPECT_TRUE(OpenMap(dir.File("town.dbm"), kTesselFormat, db));
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(db.Database, dir.File("town.dbm"));

    // A missing file closes the connection and leaves its settings alone.
    EXPECT_FALSE(OpenMap(dir.File("missing.dbm"), kTesselFormat, db));
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(db.Database, dir.File("town.dbm"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.dbm")));  // never created

    // Unrecognised content clears the protocol, matching the empty answer ProtocolFor gives for
    // it.
    EXPECT_FALSE(OpenMap(dir.File("junk.dbm"), kTesselFormat, db));
    EXPECT_EQ(db.Protocol, "");
    EXPECT_FALSE(OpenMap(dir.Path().string(), kTesselFormat, db));  // a folder is no map

    // The Harrow look uses its own connection string.
    const bool opened = OpenMap(dir.File("junk.dbm"), kHarrowFormat, db);
    EXPECT_EQ(db.Protocol, "ado");
    EXPECT_EQ(db.Database, std::string(kInspectionJetPrefix) + dir.File("junk.dbm"));
    EXPECT_FALSE(opened);
    EXPECT_FALSE(db.Connected());
}

// The counts come back as plain numbers. A closed connection, or a map without the zone table,
// yields 0 rather than an error.
TEST(MapInspection, CountsZonesAndRoomsAndZeroForWhatFails)
{
    qmtest::TempDir dir;
    MakeTesselMap(dir.File("town.dbm"), 4, 7);
    // Built with the last flag false, this map still counts its 5 rooms while its zones come out
    // as 0.
    MakeTesselMap(dir.File("nozones.dbm"), 0, 5, false);
    TZConnection db;
    EXPECT_EQ(CountZonesAndRooms(db).Zones, 0);  // closed

    ASSERT_TRUE(OpenMap(dir.File("town.dbm"), kTesselFormat, db));
    TMapCounts counts = CountZonesAndRooms(db);
    EXPECT_EQ(counts.Zones, 4);
    EXPECT_EQ(counts.Rooms, 7);

    // The same connection is reopened on another file without a Disconnect in between, and the
    // counts follow the new file.
    ASSERT_TRUE(OpenMap(dir.File("nozones.dbm"), kTesselFormat, db));
    counts = CountZonesAndRooms(db);
    EXPECT_EQ(counts.Zones, 0);
    EXPECT_EQ(counts.Rooms, 5);
    db.Disconnect();
}

TEST(MapInspection, LookingNeverChangesTheMapFile)
{
    qmtest::TempDir dir;
    MakeTesselMap(dir.File("town.dbm"), 2, 2);
    // The whole file is read before and after, so any write, even a failed one, would show as a
    // byte difference.
    const std::string before = qmtest::ReadFile(dir.File("town.dbm"));
    TZConnection db;
    ASSERT_TRUE(OpenMap(dir.File("town.dbm"), kTesselFormat, db));
    CountZonesAndRooms(db);
    // The DELETE must throw, which proves the inspection connection refuses writes.
    EXPECT_THROW(db.ExecuteDirect("DELETE FROM ZoneTbl"), std::exception);  // read-only look
    db.Disconnect();
    EXPECT_EQ(qmtest::ReadFile(dir.File("town.dbm")), before);
}

}  // namespace
