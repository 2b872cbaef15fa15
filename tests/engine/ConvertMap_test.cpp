/*
 * Tests of whole runs driven through enginetest::RunRecorder, plus ExecuteDestinationSQL and
 * CreateMapConnection. The fixture's progress hook keeps the per-table step reports and can raise
 * the recorder's Cancel flag at a chosen report. Each test builds maps in a temporary folder, runs
 * Convert or Repair, and then checks the reports, the table names of the resulting files, or
 * whole-folder byte snapshots. Together they cover backup naming, recognising one file under two
 * spellings, refused or unreadable sources, cancelling, and sources with nothing to copy.
 */
#include "engine/DBConvert.h"
#include "engine/EngineError.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"
#include "util/UTILS.h"
#include "StageFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using qmtest::ReadFile;
using qmtest::TempDir;

// Records what a run reports, and can cancel at a given report.
class ConvertMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Texts that are empty or contain "..." are dropped, so reports holds only the per-table
        // "Reading", "Converting" and "Indexing" steps that tests compare against exact lists.
        run.OnProgress = [this](const std::string& text, int, int) {
            if (!text.empty() && text.find("...") == std::string::npos)
                reports.push_back(text);
            // The hook only sets the flag, so the report that matched is still recorded and the
            // run stops at its next check. In the cancel test below, reports therefore end with
            // "Converting ZoneTbl".
            if (text == cancelAt)
                run.Cancel = true;
        };
    }
    std::vector<std::string> Tables(const std::string& file)
    {
        // Tables come back in rowid order, which is creation order here, so the result shows which
        // map a file such as a backup now holds.
        return qmtest::QuerySqlite(file, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid");
    }

    TempDir dir;
    enginetest::RunRecorder run;
    std::vector<std::string> reports;
    std::string cancelAt;
};

// Three steps per table, in the sample map's table order, with ZoneTbl before ObjectTbl.
const std::vector<std::string> kSampleReports = {"Reading ZoneTbl",      "Converting ZoneTbl",
                                                 "Indexing ZoneTbl",     "Reading ObjectTbl",
                                                 "Converting ObjectTbl", "Indexing ObjectTbl"};

TEST_F(ConvertMapTest, ConvertsTableByTableAndKeepsTheOldDestinationAsBackup)
{
    std::string src = dir.File("town.dbm"), dst = dir.File("copy.dbm");
    qmtest::MakeSampleMap(src);
    qmtest::RunSqlite(dst, {"CREATE TABLE OldStuff (N INTEGER)"});
    const std::string before = ReadFile(src);

    EXPECT_TRUE(run.Convert(src, dst, kTesselFormat, kTesselFormat, false));
    EXPECT_EQ(reports, kSampleReports);
    // The old destination copy.dbm is kept as copy_bak.dbm: the stem, then "_bak", then the same
    // extension.
    EXPECT_EQ(Tables(dir.File("copy_bak.dbm")), std::vector<std::string>{"OldStuff"});
    EXPECT_TRUE(fs::exists(dst));
    EXPECT_EQ(ReadFile(src), before);  // the source is never changed
}

TEST_F(ConvertMapTest, SideFilesOfTheDestinationMoveWithItToTheBackup)
{
    std::string src = dir.File("town.dbm"), dst = dir.File("copy.dbm");
    qmtest::MakeSampleMap(src);
    qmtest::RunSqlite(dst, {"CREATE TABLE OldStuff (N INTEGER)"});
    qmtest::WriteFile(dst + "-journal", "unfinished changes of copy.dbm");
    qmtest::RunSqlite(dir.File("copy_bak.dbm"), {"CREATE TABLE Older (N INTEGER)"});
    qmtest::WriteFile(dir.File("copy_bak.dbm-journal"), "unfinished changes of the older backup");

    EXPECT_TRUE(run.Convert(src, dst, kTesselFormat, kTesselFormat, false));
    // The destination's journal replaces the older backup's journal, so the backup and its side
    // file stay paired.
    EXPECT_EQ(ReadFile(dir.File("copy_bak.dbm-journal")), "unfinished changes of copy.dbm");
    EXPECT_FALSE(fs::exists(dst + "-journal"));
}

TEST_F(ConvertMapTest, MissingSourceTouchesNothing)
{
    std::string dst = dir.File("copy.dbm");
    qmtest::RunSqlite(dst, {"CREATE TABLE Keep (N INTEGER)"});
    // A missing source gives false before any report, with no backup made and the destination left
    // as it was.
    EXPECT_FALSE(run.Convert(dir.File("none.dbm"), dst, kTesselFormat, kTesselFormat, false));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Tables(dst), std::vector<std::string>{"Keep"});
    EXPECT_FALSE(fs::exists(dir.File("copy_bak.dbm")));
}

TEST_F(ConvertMapTest, EmptyDestinationIsTheSourceNameWithDbmInTheSourceFolder)
{
    std::string src = dir.File("world.map");
    qmtest::MakeSampleMap(src);
    EXPECT_TRUE(run.Convert(src, "", kTesselFormat, kTesselFormat, false));
    // world.map with an empty destination becomes world.dbm in the same folder.
    EXPECT_TRUE(fs::exists(dir.File("world.dbm")));
}

TEST_F(ConvertMapTest, RepairReadsTheBackupOfTheSameFile)
{
    std::string map = dir.File("world.dbm");
    qmtest::MakeSampleMap(map);
    const std::string before = ReadFile(map);
    EXPECT_TRUE(run.Repair(map, kTesselFormat));
    EXPECT_EQ(reports, kSampleReports);
    // Repair moves the original bytes to world_bak.dbm and writes the rebuilt map under the
    // original name.
    EXPECT_EQ(ReadFile(dir.File("world_bak.dbm")), before);
    EXPECT_TRUE(fs::exists(map));
}

TEST_F(ConvertMapTest, OneFileSpelledTwoWaysIsRecognisedOnDisk)
{
    fs::create_directory(dir.Path() / "sub");
    std::string map = dir.File("world.dbm");
    const std::string spellings[] = {dir.File("sub/../world.dbm"), dir.File("./world.dbm"),
                                     dir.File("alias.dbm")};
    for (const std::string& other : spellings) {
        // Each pass rebuilds both names, because the previous conversion replaced world.dbm and
        // left alias.dbm linked to the old file.
        fs::remove(map);
        fs::remove(dir.File("alias.dbm"));
        qmtest::MakeSampleMap(map);
        fs::create_hard_link(map, dir.File("alias.dbm"));
        reports.clear();
        // The relative paths and the hard link all name world.dbm itself, and the full list of
        // reports shows the source was still read whole.
        EXPECT_TRUE(run.Convert(other, map, kTesselFormat, kTesselFormat, true)) << other;
        EXPECT_EQ(reports, kSampleReports) << other;
    }
}

TEST_F(ConvertMapTest, NamesDifferingInCaseAreTwoFiles)
{
    std::string upper = dir.File("town.DBM"), lower = dir.File("town.dbm");
    qmtest::MakeSampleMap(upper);
    qmtest::RunSqlite(lower, {"CREATE TABLE Other (N INTEGER)"});
    // On a case-sensitive file system town.DBM and town.dbm are two files, so the source is not
    // mistaken for the destination.
    EXPECT_TRUE(run.Convert(upper, lower, kTesselFormat, kTesselFormat, false));
    EXPECT_EQ(reports, kSampleReports);  // read town.DBM, not the backup of town.dbm
    EXPECT_EQ(Tables(dir.File("town_bak.dbm")), std::vector<std::string>{"Other"});
}

TEST_F(ConvertMapTest, ABackupNameThatIsTheSourceNeverReplacesIt)
{
    // Restoring world.dbm from world_bak.dbm: the usual backup name of the
    // destination is the source itself.
    std::string src = dir.File("world_bak.dbm"), dst = dir.File("world.dbm");
    qmtest::MakeSampleMap(src);
    qmtest::RunSqlite(dst, {"CREATE TABLE Broken (N INTEGER)"});
    const std::string before = ReadFile(src);
    EXPECT_TRUE(run.Convert(src, dst, kTesselFormat, kTesselFormat, false));
    EXPECT_EQ(reports, kSampleReports);
    EXPECT_EQ(ReadFile(src), before);
    // world.dbm's usual backup name, world_bak.dbm, is the source, so the old destination goes to
    // world_1.dbm instead.
    EXPECT_EQ(Tables(dir.File("world_1.dbm")), std::vector<std::string>{"Broken"});
}

TEST_F(ConvertMapTest, SourceThatIsNotAnSQLiteFileIsRefused)
{
    std::string src = dir.File("junk.dbm");
    qmtest::WriteFile(src, "this is no map");
    try {
        run.Convert(src, dir.File("out.dbm"), kTesselFormat, kTesselFormat, false);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        // The message names the source and says nothing was changed; the source's bytes are
        // checked afterwards as well.
        EXPECT_EQ(std::string(e.what()), src + " is not a valid SQLite database; nothing was changed");
    }
    EXPECT_EQ(ReadFile(src), "this is no map");
}

TEST_F(ConvertMapTest, TablesWithABlankAreAnnouncedAndSkipped)
{
    std::string src = dir.File("m.dbm");
    qmtest::RunSqlite(src, {"CREATE TABLE [My Table] (N INTEGER)", "CREATE TABLE Rooms (N INTEGER)"});
    // A table whose name has a blank still gets its "Reading" report but no converting or indexing
    // step.
    EXPECT_TRUE(run.Convert(src, dir.File("o.dbm"), kTesselFormat, kTesselFormat, false));
    EXPECT_EQ(reports, (std::vector<std::string>{"Reading My Table", "Reading Rooms", "Converting Rooms",
                                                 "Indexing Rooms"}));
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    // directory_iterator does not descend into subfolders, so the snapshot covers top-level files
    // only. Comparing two snapshots catches any file added, removed or rewritten.
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadFile(entry.path().string());
    return files;
}

TEST_F(ConvertMapTest, CancelDuringATableEndsTheRunBeforeItsIndexesAndChangesNothing)
{
    std::string src = dir.File("m.dbm"), dst = dir.File("o.dbm");
    qmtest::MakeSampleMap(src);
    for (bool destinationThere : {false, true}) {
        SCOPED_TRACE(destinationThere ? "over an existing map" : "onto a new name");
        if (destinationThere) {
            qmtest::RunSqlite(dst, {"CREATE TABLE OldStuff (N INTEGER)"});
            // The second pass adds an existing destination and an older backup, so a cancel must
            // leave both where and as they were.
            qmtest::RunSqlite(dir.File("o_bak.dbm"), {"CREATE TABLE Older (N INTEGER)"});
        }
        const auto before = Snapshot(dir.Path());
        reports.clear();
        cancelAt = "Converting ZoneTbl";
        // A cancelled run still returns true; only Outcome tells it apart from a finished one.
        EXPECT_TRUE(run.Convert(src, dst, kTesselFormat, kTesselFormat, false));
        EXPECT_EQ(run.Outcome, RunOutcome::Cancelled);
        EXPECT_EQ(reports, (std::vector<std::string>{"Reading ZoneTbl", "Converting ZoneTbl"}));
        EXPECT_TRUE(Snapshot(dir.Path()) == before);
        // cancelAt stays set for the next pass, so the flag is cleared here to let that pass start
        // uncancelled.
        run.Cancel = false;
    }
}

// A run that keeps nothing has changed no value: neither front end reports
// the values its rows changed to fit.
TEST_F(ConvertMapTest, ACancelledRunReportsNoChangedValues)
{
    std::string src = dir.File("m.dbm"), dst = dir.File("o.mdb");
    // The text 'no number' in the INTEGER column Vnum is a value that changes when written to a
    // Harrow map, so the first run counts exactly one.
    qmtest::RunSqlite(src, {"CREATE TABLE Rooms (Id INTEGER, Vnum INTEGER)",
                            "INSERT INTO Rooms VALUES (1, 'no number')", "CREATE TABLE Later (N INTEGER)"});
    ASSERT_TRUE(run.Convert(src, dst, kTesselFormat, kHarrowFormat, false));
    ASSERT_EQ(run.Summary.ChangedValues, 1) << "the value is not one that changes to fit";
    // The first output is removed so the cancelled run writes onto a new name, and its leaving no
    // file behind can be checked.
    fs::remove(dst);
    // Cancelling at "Indexing Rooms" stops the run after the row has been transferred, yet the
    // summary still reports no changed value.
    cancelAt = "Indexing Rooms";
    EXPECT_TRUE(run.Convert(src, dst, kTesselFormat, kHarrowFormat, false));
    EXPECT_EQ(run.Outcome, RunOutcome::Cancelled);
    EXPECT_EQ(run.Summary.ChangedValues, 0);
    EXPECT_FALSE(fs::exists(dst));
}

// A run whose source cannot be read used to leave the old destination under
// its backup name and nothing under its own.
TEST_F(ConvertMapTest, ASourceThatCannotBeReadChangesNoFile)
{
    struct Case {
        const char* what;
        std::string source;
        MapFormat format;
        std::string bytes;
    };
    std::string sample = dir.File("sample.dbm");
    qmtest::MakeSampleMap(sample);
    const std::string harrowHead =
        ReadFile(std::string(QM_TEST_DATA_DIR) + "/access/jackcess__testV2000.mdb");
    // Each case is a source that cannot be read: bytes that are no SQLite file, the first 1500
    // bytes of a valid Tessel map, and the first 5000 bytes of a Jet file.
    const std::vector<Case> cases = {
        {"no SQLite file", "junk.dbm", kTesselFormat, "this is no map"},
        {"a Tessel map cut short", "cut.dbm", kTesselFormat, ReadFile(sample).substr(0, 1500)},
        {"a Harrow map cut short", "cut.mdb", kHarrowFormat, harrowHead.substr(0, 5000)},
    };
    for (const Case& c : cases) {
        for (MapFormat destFormat : {kTesselFormat, kHarrowFormat}) {
            SCOPED_TRACE(std::string(c.what) + (destFormat == kTesselFormat ? " to Tessel" : " to Harrow"));
            TempDir scratch;
            std::string src = scratch.File(c.source);
            std::string dst = scratch.File(destFormat == kTesselFormat ? "out.dbm" : "out.mdb");
            qmtest::WriteFile(src, c.bytes);
            // Two good runs first leave a destination and an older backup, so the failing run has
            // both to preserve.
            ASSERT_TRUE(run.Convert(sample, dst, kTesselFormat, destFormat, false));
            ASSERT_TRUE(run.Convert(sample, dst, kTesselFormat, destFormat, false));  // an older backup too
            const auto before = Snapshot(scratch.Path());
            try {
                run.Convert(src, dst, c.format, destFormat, false);
                ADD_FAILURE() << "the run succeeded";
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()).find("nothing was changed"), std::string::npos) << e.what();
                // The message must not show a name containing ".new-".
                EXPECT_EQ(std::string(e.what()).find(".new-"), std::string::npos) << e.what();
            }
            EXPECT_TRUE(Snapshot(scratch.Path()) == before);
        }
    }
}

// A map with no table to copy came out as a file of no bytes, which the
// program then refused to open.
TEST_F(ConvertMapTest, ASourceWithNothingToCopyGivesAnEmptyMapThatOpensAndRepairs)
{
    std::string emptyTessel = dir.File("empty.dbm"), emptyHarrow = dir.File("empty.mdb");
    // The only table has a blank in its name and is skipped, so this source has nothing to copy.
    qmtest::RunSqlite(emptyTessel, {"CREATE TABLE [Has Blank] (N INTEGER)"});  // skipped: nothing to copy
    ASSERT_TRUE(run.Convert(emptyTessel, emptyHarrow, kTesselFormat, kHarrowFormat, false));
    for (MapFormat sourceFormat : {kTesselFormat, kHarrowFormat})
        for (MapFormat destFormat : {kTesselFormat, kHarrowFormat}) {
            std::string src = sourceFormat == kTesselFormat ? emptyTessel : emptyHarrow;
            // Each destination name joins the source format's index with the destination's
            // extension, so the four pairs write four distinct files.
            std::string dst = dir.File(std::string("out") + std::to_string(FormatIndex(sourceFormat)) +
                                       (destFormat == kTesselFormat ? ".dbm" : ".mdb"));
            SCOPED_TRACE(dst);
            ASSERT_TRUE(run.Convert(src, dst, sourceFormat, destFormat, false));
            EXPECT_EQ(run.Summary.Tables, 0);
            // Opening twice, with a repair in between, checks that both the converted map and its
            // repaired copy open.
            for (int again = 0; again < 2; ++again) {
                auto connection = CreateMapConnection(dst, destFormat);
                ASSERT_NO_THROW(connection->Connect());
                // names starts non-empty, so the check below shows GetTableNames cleared it rather
                // than leaving it untouched.
                std::vector<std::string> names{"x"};
                GetTableNames(*connection, names);
                EXPECT_TRUE(names.empty());
                // The connection is released before Repair.
                connection.reset();
                ASSERT_NO_THROW(run.Repair(dst, destFormat)) << "repair " << again;
            }
        }
}

// A failure on a Tessel destination printed the whole statement on the
// terminal as a second line: the user sees the store's message, the log
// keeps the statement.
class ExecuteDestinationSQLTest : public stagetest::StageTest {};

TEST_F(ExecuteDestinationSQLTest, AFailureShowsTheMessageAndLogsTheStatement)
{
    TZConnection dest;
    dest.Protocol = "sqlite-3";
    dest.Database = File("d.dbm");
    dest.Connect();
    ConversionContext context;
    context.DestinationConnection = &dest;
    // The trailing comma makes this statement a syntax error, and the 300-character column name
    // makes any echo of the statement easy to detect.
    const std::string sql = "CREATE TABLE T ([A] INTEGER, [" + std::string(300, 'B') + "] TEXT,)";
    std::string message;
    try {
        ExecuteDestinationSQL(context, sql);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("syntax error"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // No run of B's in the message means the statement was not copied into it.
    EXPECT_EQ(message.find("BBBB"), std::string::npos) << message;
    bool logged = false;
    for (const stagetest::LogEntry& entry : Log())
        logged = logged ||
                 (entry.kind == "SQL" && entry.text == sql && entry.title.find(message) != std::string::npos);
    EXPECT_TRUE(logged) << "the statement is not in the log with the message";
}

TEST(CreateMapConnection, BuildsUnopenedConnections)
{
    TempDir dir;
    auto harrow = CreateMapConnection(dir.File("none.mdb"), kHarrowFormat);
    EXPECT_EQ(harrow->Protocol, "ado");
    // A Harrow map is reached over "ado" with a Jet OLE DB connection string built around the
    // path.
    EXPECT_EQ(harrow->Database, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir.File("none.mdb"));
    auto tessel = CreateMapConnection(dir.File("none.dbm"), kTesselFormat);
    EXPECT_EQ(tessel->Protocol, "sqlite-3");
    EXPECT_EQ(tessel->Database, dir.File("none.dbm"));
    EXPECT_FALSE(tessel->Connected());
    // 2 is taken to be neither format's value here: the connection has an empty protocol and
    // database, and Connect throws.
    auto other = CreateMapConnection("x", static_cast<MapFormat>(2));
    EXPECT_EQ(other->Protocol, "");
    EXPECT_EQ(other->Database, "");
    EXPECT_THROW(other->Connect(), std::exception);
}

}  // namespace
