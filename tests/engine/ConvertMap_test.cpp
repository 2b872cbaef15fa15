#include "engine/DBConvert.h"
#include "engine/EngineError.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qmtest::ReadFile;
using qmtest::TempDir;

// Records what a run reports, and can cancel at a given report.
class ConvertMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CancelRequested = false;
        ProgressCallback = [this](const std::string& text, int, int) {
            if (!text.empty() && text.find("...") == std::string::npos)
                reports.push_back(text);
            if (text == cancelAt)
                CancelRequested = true;
        };
    }
    void TearDown() override
    {
        ProgressCallback = nullptr;
        CancelRequested = false;
    }

    std::vector<std::string> Tables(const std::string& file)
    {
        return qmtest::QuerySqlite(file, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid");
    }

    TempDir dir;
    std::vector<std::string> reports;
    std::string cancelAt;
};

const std::vector<std::string> kSampleReports = {"Reading ZoneTbl",      "Converting ZoneTbl",
                                                 "Indexing ZoneTbl",     "Reading ObjectTbl",
                                                 "Converting ObjectTbl", "Indexing ObjectTbl"};

TEST_F(ConvertMapTest, ConvertsTableByTableAndKeepsTheOldDestinationAsBackup)
{
    std::string src = dir.File("town.dbm"), dst = dir.File("copy.dbm");
    qmtest::MakeSampleMap(src);
    qmtest::RunSqlite(dst, {"CREATE TABLE OldStuff (N INTEGER)"});
    const std::string before = ReadFile(src);

    EXPECT_TRUE(ConvertMap(src, dst, kTesselFormat, kTesselFormat, false));
    EXPECT_EQ(reports, kSampleReports);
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

    EXPECT_TRUE(ConvertMap(src, dst, kTesselFormat, kTesselFormat, false));
    EXPECT_EQ(ReadFile(dir.File("copy_bak.dbm-journal")), "unfinished changes of copy.dbm");
    EXPECT_FALSE(fs::exists(dst + "-journal"));
}

TEST_F(ConvertMapTest, MissingSourceTouchesNothing)
{
    std::string dst = dir.File("copy.dbm");
    qmtest::RunSqlite(dst, {"CREATE TABLE Keep (N INTEGER)"});
    EXPECT_FALSE(ConvertMap(dir.File("none.dbm"), dst, kTesselFormat, kTesselFormat, false));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Tables(dst), std::vector<std::string>{"Keep"});
    EXPECT_FALSE(fs::exists(dir.File("copy_bak.dbm")));
}

TEST_F(ConvertMapTest, EmptyDestinationIsTheSourceNameWithDbmInTheSourceFolder)
{
    std::string src = dir.File("world.map");
    qmtest::MakeSampleMap(src);
    EXPECT_TRUE(ConvertMap(src, "", kTesselFormat, kTesselFormat, false));
    EXPECT_TRUE(fs::exists(dir.File("world.dbm")));
}

TEST_F(ConvertMapTest, RepairReadsTheBackupOfTheSameFile)
{
    std::string map = dir.File("world.dbm");
    qmtest::MakeSampleMap(map);
    const std::string before = ReadFile(map);
    EXPECT_TRUE(RepairMap(map, kTesselFormat));
    EXPECT_EQ(reports, kSampleReports);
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
        fs::remove(map);
        fs::remove(dir.File("alias.dbm"));
        qmtest::MakeSampleMap(map);
        fs::create_symlink(map, dir.File("alias.dbm"));
        reports.clear();
        EXPECT_TRUE(ConvertMap(other, map, kTesselFormat, kTesselFormat, true)) << other;
        EXPECT_EQ(reports, kSampleReports) << other;
    }
}

TEST_F(ConvertMapTest, NamesDifferingInCaseAreTwoFiles)
{
    std::string upper = dir.File("town.DBM"), lower = dir.File("town.dbm");
    qmtest::MakeSampleMap(upper);
    qmtest::RunSqlite(lower, {"CREATE TABLE Other (N INTEGER)"});
    EXPECT_TRUE(ConvertMap(upper, lower, kTesselFormat, kTesselFormat, false));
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
    EXPECT_TRUE(ConvertMap(src, dst, kTesselFormat, kTesselFormat, false));
    EXPECT_EQ(reports, kSampleReports);
    EXPECT_EQ(ReadFile(src), before);
    EXPECT_EQ(Tables(dir.File("world_1.dbm")), std::vector<std::string>{"Broken"});
}

TEST_F(ConvertMapTest, SourceThatIsNotAnSQLiteFileIsRefused)
{
    std::string src = dir.File("junk.dbm");
    qmtest::WriteFile(src, "this is no map");
    try {
        ConvertMap(src, dir.File("out.dbm"), kTesselFormat, kTesselFormat, false);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), src + " is not a valid SQLite database");
    }
    EXPECT_EQ(ReadFile(src), "this is no map");
}

TEST_F(ConvertMapTest, TablesWithABlankAreAnnouncedAndSkipped)
{
    std::string src = dir.File("m.dbm");
    qmtest::RunSqlite(src, {"CREATE TABLE [My Table] (N INTEGER)", "CREATE TABLE Rooms (N INTEGER)"});
    EXPECT_TRUE(ConvertMap(src, dir.File("o.dbm"), kTesselFormat, kTesselFormat, false));
    EXPECT_EQ(reports, (std::vector<std::string>{"Reading My Table", "Reading Rooms", "Converting Rooms",
                                                 "Indexing Rooms"}));
}

TEST_F(ConvertMapTest, CancelDuringATableEndsTheRunBeforeItsIndexes)
{
    std::string src = dir.File("m.dbm");
    qmtest::MakeSampleMap(src);
    cancelAt = "Converting ZoneTbl";
    EXPECT_TRUE(ConvertMap(src, dir.File("o.dbm"), kTesselFormat, kTesselFormat, false));
    EXPECT_EQ(reports, (std::vector<std::string>{"Reading ZoneTbl", "Converting ZoneTbl"}));
}

TEST_F(ConvertMapTest, SourceWithoutTablesStillCreatesTheDestination)
{
    std::string src = dir.File("empty.dbm");
    qmtest::RunSqlite(src, {"PRAGMA user_version = 1"});
    EXPECT_TRUE(ConvertMap(src, dir.File("o.dbm"), kTesselFormat, kTesselFormat, false));
    EXPECT_TRUE(fs::exists(dir.File("o.dbm")));
}

TEST(ExecuteDestinationSQL, FailureCarriesTheWholeStatement)
{
    TempDir dir;
    TZConnection dest;
    dest.Protocol = "sqlite-3";
    dest.Database = dir.File("d.dbm");
    dest.Connect();
    ConversionContext context;
    context.DestinationConnection = &dest;
    const std::string sql = "CREATE TABLE T ([A] NOSUCH TYPE (" + std::string(300, '9');
    try {
        ExecuteDestinationSQL(context, sql);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        std::string message = e.what();
        ASSERT_GT(message.size(), sql.size() + 2);
        EXPECT_EQ(message.substr(message.size() - sql.size() - 2), "\r\n" + sql);
    }
}

TEST(CreateMapConnection, BuildsUnopenedConnections)
{
    TempDir dir;
    auto harrow = CreateMapConnection(dir.File("none.mdb"), kHarrowFormat);
    EXPECT_EQ(harrow->Protocol, "ado");
    EXPECT_EQ(harrow->Database, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir.File("none.mdb"));
    auto tessel = CreateMapConnection(dir.File("none.dbm"), kTesselFormat);
    EXPECT_EQ(tessel->Protocol, "sqlite-3");
    EXPECT_EQ(tessel->Database, dir.File("none.dbm"));
    EXPECT_FALSE(tessel->Connected());
    auto other = CreateMapConnection("x", static_cast<MapFormat>(2));
    EXPECT_EQ(other->Protocol, "");
    EXPECT_EQ(other->Database, "");
    EXPECT_THROW(other->Connect(), std::exception);
}

}  // namespace
