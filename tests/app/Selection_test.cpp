// Choosing source and destination: browsing, typing, format changes and Swap
// keep file, path and format consistent, and the labels tell what was found.
#include "AppTestKit.h"

#include <QDir>
#include <filesystem>

using namespace apptest;

namespace {

// The tests below touch only the window, the scripted browse dialogs and the label helpers this
// fixture inherits, and they check results through those same helpers.
class Selection : public WindowTest {};

// Compared against Zone() when the source can't be opened in its current format; in that case
// Room() reads empty.
constexpr const char* kMissing = "File doesn't exist.";
// Dest1() shows kCreate when the destination file isn't an existing map. When it is one, Dest1()
// shows kBackup and Dest2() shows kCreate.
constexpr const char* kCreate = "Create new file";
constexpr const char* kBackup = "Backup existing file";

// Builds a Tessel map with 2 zones and 3 rooms and browses to it with filter index 2, the Tessel
// filter. The destination is then derived from it: the same stem and folder with the other
// format's extension, so "town.dbm" gives "town.mdb". No town.mdb exists, so the first destination
// label says it will be created.
TEST_F(Selection, BrowsingToATesselMapShowsItsCountsAndDerivesTheDestination)
{
    MakeTesselMap(InDir("town.dbm"), 2, 3);
    BrowseSource(InDir("town.dbm"), 2);

    // Nothing had been chosen before this browse, so the first request carries filter index 0 and
    // an empty initial name.
    ASSERT_EQ(Dialogs.Requests.size(), 1u);
    const TBrowseRequest& asked = Dialogs.Requests[0];
    EXPECT_EQ(asked.Title.toStdString(), "Source File");
    EXPECT_EQ(asked.FilterIndex, 0);
    EXPECT_EQ(asked.Filter, Window->SourceFilename->Filter);
    EXPECT_TRUE(asked.InitialName.isEmpty());

    EXPECT_EQ(SourceFile(), "town.dbm");
    EXPECT_EQ(SourcePath(), Dir());
    EXPECT_EQ(Window->SourceMapFormat(), kTesselFormat);
    EXPECT_EQ(Window->SourceFilename->FilterIndex, 2);
    EXPECT_EQ(Zone(), "2 Zones");
    EXPECT_EQ(Room(), "3 Rooms");
    // SourceDBOpen reports the source database as still open after its counts are read.
    EXPECT_TRUE(Window->SourceDBOpen());  // stays open after a look
    EXPECT_EQ(DestFile(), "town.mdb");
    EXPECT_EQ(DestPath(), Dir());
    EXPECT_EQ(Window->DestMapFormat(), kHarrowFormat);
    EXPECT_EQ(Dest1(), kCreate);
    EXPECT_EQ(Dest2(), "");
    EXPECT_FALSE(Window->DestDBOpen());  // only ever open inside its check
}

// The second browse opens where the first one ended: on town.dbm, in its folder, with filter 2.
// The file picked in a subfolder then replaces both the name and the path, and the path keeps its
// trailing separator.
TEST_F(Selection, BrowsingASecondTimeSelectsTheNewFileAlone)
{
    MakeTesselMap(InDir("town.dbm"), 2, 3);
    std::filesystem::create_directory(InDir("other"));
    MakeTesselMap(InDir("other/city.dbm"), 5, 6);
    BrowseSource(InDir("town.dbm"), 2);
    BrowseSource(InDir("other/city.dbm"), 2);

    ASSERT_EQ(Dialogs.Requests.size(), 2u);
    EXPECT_EQ(Dialogs.Requests[1].InitialName.toStdString(), "town.dbm");
    EXPECT_EQ(Dialogs.Requests[1].InitialFolder.toStdString(), Dir());
    EXPECT_EQ(Dialogs.Requests[1].FilterIndex, 2);
    EXPECT_EQ(SourceFile(), "city.dbm");
    EXPECT_EQ(SourcePath(), InDir("other/"));
    EXPECT_EQ(Zone(), "5 Zones");
    EXPECT_EQ(Room(), "6 Rooms");
    EXPECT_EQ(DestFile(), "city.mdb");
    EXPECT_EQ(DestPath(), InDir("other/"));
}

// Dialogs.Cancel() makes the next browse return no file. The name, the filter index and the counts
// from the first browse must all survive it.
TEST_F(Selection, CancelledBrowseChangesNothing)
{
    MakeTesselMap(InDir("town.dbm"), 2, 3);
    BrowseSource(InDir("town.dbm"), 2);
    Dialogs.Cancel();
    Click(Window->SourceFilename->BrowseButton());
    EXPECT_EQ(SourceFile(), "town.dbm");
    EXPECT_EQ(Window->SourceFilename->FilterIndex, 2);
    EXPECT_EQ(Zone(), "2 Zones");
}

TEST_F(Selection, TheFilterBrowsedWithSetsTheFormatUnlessItIsAllFiles)
{
    // A Tessel map with another extension, browsed with "All files": no
    // format from the extension, so it is looked at as a Harrow map.
    MakeTesselMap(InDir("town.bak"), 2, 3);
    // Filter index 3 is "All files". The ".bak" extension names neither format, so the format
    // falls back to Harrow, and the Tessel file then fails to open under it.
    BrowseSource(InDir("town.bak"), 3);
    EXPECT_EQ(Window->SourceFilename->FilterIndex, 3);
    EXPECT_EQ(Window->SourceMapFormat(), kHarrowFormat);
    EXPECT_EQ(Zone(), kMissing);
    // Browsed with the Tessel filter, the format follows the filter.
    BrowseSource(InDir("town.bak"), 2);
    EXPECT_EQ(Window->SourceMapFormat(), kTesselFormat);
    // The destination side: an existing Tessel map is backed up.
    MakeTesselMap(InDir("copy.dbm"), 1, 1);
    // An existing Tessel map as the destination yields kBackup followed by kCreate. The request is
    // checked for its own title and for the filter it was browsed with.
    BrowseDest(InDir("copy.dbm"), 2);
    EXPECT_EQ(Dialogs.Requests.back().Title.toStdString(), "Destination File");
    EXPECT_EQ(Dialogs.Requests.back().FilterIndex, 2);
    EXPECT_EQ(DestFile(), "copy.dbm");
    EXPECT_EQ(DestPath(), Dir());
    EXPECT_EQ(Window->DestMapFormat(), kTesselFormat);
    EXPECT_EQ(Dest1(), kBackup);
    EXPECT_EQ(Dest2(), kCreate);
}

// The ".dbm" extension alone doesn't make a map: a file that holds plain text is treated as
// absent, so Dest1() says create and Dest2() stays empty.
TEST_F(Selection, DestinationThatIsNoMapIsCreatedNew)
{
    qmtest::WriteFile(InDir("junk.dbm"), "just text");
    BrowseDest(InDir("junk.dbm"), 2);
    EXPECT_EQ(DestFile(), "junk.dbm");
    EXPECT_EQ(Dest1(), kCreate);
    EXPECT_EQ(Dest2(), "");
}

// Both files exist, so before the swap the destination already reads as an existing map to back
// up.
TEST_F(Selection, SwapWithBothMapsExisting)
{
    MakeTesselMap(InDir("town.dbm"), 2, 3);
    MakeTesselMap(InDir("city.dbm"), 4, 5);
    BrowseSource(InDir("town.dbm"), 2);
    BrowseDest(InDir("city.dbm"), 2);
    ASSERT_EQ(Dest1(), kBackup);

    Click(Window->SwapBtn);
    // The source is the former destination, with its counts; since it opens,
    // the destination is derived from it again.
    EXPECT_EQ(SourceFile(), "city.dbm");
    EXPECT_EQ(SourcePath(), Dir());
    EXPECT_EQ(Window->SourceMapFormat(), kTesselFormat);
    EXPECT_EQ(Zone(), "4 Zones");
    EXPECT_EQ(Room(), "5 Rooms");
    // This name comes from deriving it off the new source, not from the old source name "town.dbm"
    // that the swap moved across.
    EXPECT_EQ(DestFile(), "city.mdb");
    EXPECT_EQ(Window->DestMapFormat(), kHarrowFormat);
    EXPECT_EQ(Dest1(), kCreate);
}

// The destination town.mdb doesn't exist here. After the swap the source is that missing file and
// fails to open, so the destination isn't derived again. It keeps town.dbm, an existing map, and
// so reads backup then create.
TEST_F(Selection, SwapWhileTheDestinationDoesNotExistYet)
{
    MakeTesselMap(InDir("town.dbm"), 2, 3);
    BrowseSource(InDir("town.dbm"), 2);
    ASSERT_EQ(DestFile(), "town.mdb");

    Click(Window->SwapBtn);
    EXPECT_EQ(DestFile(), "town.dbm");
    EXPECT_EQ(DestPath(), Dir());
    EXPECT_EQ(Window->DestMapFormat(), kTesselFormat);
    EXPECT_EQ(Dest1(), kBackup);
    EXPECT_EQ(Dest2(), kCreate);
    EXPECT_EQ(SourceFile(), "town.mdb");
    EXPECT_EQ(SourcePath(), Dir());
    EXPECT_EQ(Zone(), kMissing);
    EXPECT_EQ(Room(), "");
    EXPECT_FALSE(Window->SourceDBOpen());
}

TEST_F(Selection, CapitalsInTheExtension)
{
    MakeTesselMap(InDir("TOWN.DBM"), 2, 3);
    PasteText(Window->SourceFilename->Edit(), InDir("TOWN.DBM"));
    EXPECT_EQ(Window->SourceMapFormat(), kTesselFormat);  // the extension test ignores case
    EXPECT_EQ(SourceFile(), "TOWN.DBM");
    EXPECT_EQ(Zone(), "2 Zones");
    // The stem keeps its capitals and only the new extension is lowercase.
    EXPECT_EQ(DestFile(), "TOWN.mdb");
    // Picking the format it already has keeps the file: TOWN.dbm would be
    // another file on this system.
    PickSameFormat(Window->SourceFormat);
    EXPECT_EQ(SourceFile(), "TOWN.DBM");
    EXPECT_EQ(Zone(), "2 Zones");

    // A Harrow file written in capitals is recognised as Harrow (the path
    // field already holds the folder).
    qmtest::WriteFile(InDir("CITY.MDB"), "x");
    PasteText(Window->SourceFilename->Edit(), "CITY.MDB");
    EXPECT_EQ(Window->SourceMapFormat(), kHarrowFormat);
    EXPECT_EQ(SourceFile(), "CITY.MDB");
}

// Format combo item 0 is Harrow and maps to filter index 1; item 1 is Tessel and maps to filter 2.
// For an open source, the extension is swapped to the picked format's, and here the resulting
// town.mdb doesn't exist.
TEST_F(Selection, PickingTheOtherFormatMovesAnOpenSourceToItsSibling)
{
    MakeTesselMap(InDir("town.dbm"), 2, 3);
    BrowseSource(InDir("town.dbm"), 2);
    PickFormat(Window->SourceFormat, 0);
    EXPECT_EQ(Window->SourceFilename->FilterIndex, 1);
    EXPECT_EQ(SourceFile(), "town.mdb");
    EXPECT_EQ(Zone(), kMissing);
    EXPECT_EQ(Room(), "");
    // The source no longer opens, so the destination stays as it was.
    EXPECT_EQ(DestFile(), "town.mdb");
    EXPECT_EQ(Window->DestMapFormat(), kHarrowFormat);
}

// A closed source keeps its name when the format changes. The same town.bak is opened again as
// Tessel, now gives its counts, and derives the destination.
TEST_F(Selection, PickingAFormatForAClosedSourceLooksAtTheSameFileAgain)
{
    MakeTesselMap(InDir("town.bak"), 2, 3);
    PasteText(Window->SourceFilename->Edit(), InDir("town.bak"));
    EXPECT_EQ(Window->SourceMapFormat(), kHarrowFormat);
    EXPECT_EQ(Zone(), kMissing);
    PickFormat(Window->SourceFormat, 1);
    EXPECT_EQ(SourceFile(), "town.bak");
    EXPECT_EQ(Zone(), "2 Zones");
    EXPECT_EQ(DestFile(), "town.mdb");
}

// With an empty destination, picking a format leaves only its extension as the name. A name typed
// without an extension gets the picked format's extension appended.
TEST_F(Selection, PickingADestinationFormatAlwaysForcesItsExtension)
{
    PickFormat(Window->DestFormat, 0);
    EXPECT_EQ(DestFile(), ".mdb");
    EXPECT_EQ(Window->DestFilename->FilterIndex, 1);
    EXPECT_EQ(Dest1(), kCreate);
    PickFormat(Window->DestFormat, 1);
    EXPECT_EQ(DestFile(), ".dbm");
    EXPECT_EQ(Window->DestFilename->FilterIndex, 2);

    PasteText(Window->DestFilename->Edit(), InDir("copy"));
    EXPECT_EQ(DestFile(), "copy");
    EXPECT_EQ(DestPath(), Dir());
    PickFormat(Window->DestFormat, 0);
    EXPECT_EQ(DestFile(), "copy.mdb");
}

// Pasting ".../maps" without a trailing separator splits at the last separator. The folder becomes
// Dir(), and "maps" is prefixed to the existing name, giving "mapstown.dbm", which doesn't exist.
TEST_F(Selection, APathWithoutItsTrailingSeparatorJoinsTheFileName)
{
    std::filesystem::create_directory(InDir("maps"));
    MakeTesselMap(InDir("maps/town.dbm"), 2, 3);
    BrowseSource(InDir("maps/town.dbm"), 2);
    ASSERT_EQ(Zone(), "2 Zones");
    PasteText(Window->SourcePath->Edit(), InDir("maps"));
    EXPECT_EQ(SourcePath(), Dir());
    EXPECT_EQ(SourceFile(), "mapstown.dbm");
    EXPECT_EQ(Zone(), kMissing);
    // With the separator, the folder is taken whole.
    PasteText(Window->SourcePath->Edit(), InDir("maps/"));
    EXPECT_EQ(SourceFile(), "mapstown.dbm");
    EXPECT_EQ(SourcePath(), InDir("maps/"));
}

// The false argument builds the map without its zone table, per the test name; the zone count then
// reads 0 rather than failing, while the rooms are still counted.
TEST_F(Selection, AMapWithoutZoneTblCountsNoZones)
{
    MakeTesselMap(InDir("rooms.dbm"), 0, 4, false);
    BrowseSource(InDir("rooms.dbm"), 2);
    EXPECT_EQ(Zone(), "0 Zones");
    EXPECT_EQ(Room(), "4 Rooms");
}

// The callback runs once per typed character and records the zone label. Every shorter prefix of
// the path must fail to open; only the last one, the full path, shows counts.
TEST_F(Selection, TypingLooksAgainAfterEveryCharacter)
{
    MakeTesselMap(InDir("town.dbm"), 2, 3);
    const std::string full = InDir("town.dbm");
    std::vector<std::string> zones;
    QLineEdit* edit = Window->SourceFilename->Edit();
    edit->setFocus();
    TypeText(edit, full, [&] { zones.push_back(Zone()); });
    ASSERT_EQ(zones.size(), full.size());
    for (std::size_t i = 0; i + 1 < zones.size(); ++i)
        EXPECT_EQ(zones[i], kMissing) << full.substr(0, i + 1);
    EXPECT_EQ(zones.back(), "2 Zones");
    // Each separator typed moved the folder so far into the path field.
    EXPECT_EQ(SourcePath(), Dir());
    EXPECT_EQ(SourceFile(), "town.dbm");
    EXPECT_EQ(DestFile(), "town.mdb");
}

// A bare name with an empty path field is opened relative to the process's working folder. The
// labels are read into locals and the working folder is put back before any expectation runs.
TEST_F(Selection, ANameWithoutAFolderIsLookedUpInTheWorkingFolder)
{
    MakeTesselMap(InDir("town.dbm"), 2, 3);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(Dir())));
    PasteText(Window->SourceFilename->Edit(), "town.dbm");
    const std::string zone = Zone();
    const std::string dest = DestFile();
    const std::string destPath = DestPath();
    QDir::setCurrent(before);
    EXPECT_EQ(zone, "2 Zones");
    EXPECT_EQ(dest, "town.mdb");
    // The derived destination copies the empty source path rather than the working folder.
    EXPECT_EQ(destPath, "");
    EXPECT_EQ(SourcePath(), "");
}

// The Harrow fixture opens but has no map tables, so both counts read 0. Its derived destination
// town.dbm already exists, so it is to be backed up. After the swap the Tessel source opens and
// derives town.mdb again, which also exists.
TEST_F(Selection, HarrowMapOpensAndSwapsWithATesselMap)
{
    std::filesystem::copy_file(qmtest::Fixture("meza__test.mdb"), InDir("town.mdb"));
    MakeTesselMap(InDir("town.dbm"), 1, 1);
    BrowseSource(InDir("town.mdb"), 1);
    EXPECT_EQ(Window->SourceMapFormat(), kHarrowFormat);
    EXPECT_EQ(Zone(), "0 Zones");  // a database without the map tables
    EXPECT_EQ(Room(), "0 Rooms");
    EXPECT_EQ(DestFile(), "town.dbm");
    EXPECT_EQ(Window->DestMapFormat(), kTesselFormat);
    EXPECT_EQ(Dest1(), kBackup);
    // Swap with both maps existing.
    Click(Window->SwapBtn);
    EXPECT_EQ(SourceFile(), "town.dbm");
    EXPECT_EQ(Window->SourceMapFormat(), kTesselFormat);
    EXPECT_EQ(Zone(), "1 Zones");
    EXPECT_EQ(DestFile(), "town.mdb");
    EXPECT_EQ(Window->DestMapFormat(), kHarrowFormat);
    EXPECT_EQ(Dest1(), kBackup);
}

}  // namespace
