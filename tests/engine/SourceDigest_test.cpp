// A run asked to digest its source sums every table's rows as it reads them
// to copy them.  That digest must be the one a separate read of the source
// gives, whatever the run makes of the rows (changed values, record errors,
// a repair), so that a check of the run can read the destination alone and
// still find every value, row or table that differs.

#include "engine/DBConvert.h"
#include "engine/MapComparison.h"
#include "support/DamagedLongValue.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include "RunRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using qmtest::TempDir;

// Every column kind a Tessel map declares, nulls in each, values a run
// changes to fit their columns, texts longer than declared, a Deleted flag,
// an empty table and one whose name holds a blank.
void MakeMixedMap(const std::string& file)
{
    qmtest::MakeSampleMap(file);
    qmtest::RunSqlite(
        file, {
                  "CREATE TABLE Notes ([Id] INTEGER PRIMARY KEY, [Text] VARCHAR(4), [Body] TEXT,"
                  " [Weight] FLOAT, [Seen] TIMESTAMP, [Flag] BOOLEAN, [Data] BLOB, [Deleted] BOOLEAN,"
                  " [Small] SMALLINT, [Code] INTEGER, [Price] DECIMAL(10,2))",
                  "INSERT INTO Notes VALUES (1, 'a', 'long body', 0.1, '2024-02-29 13:45:10', 1,"
                  " x'00ff10', 1, 7, 12, 3.25)",
                  "INSERT INTO Notes VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                  "INSERT INTO Notes VALUES (3, '12.5', '', -3.75e10, '1899-12-30 00:00:00', 0, x'', 0,"
                  " '12abc', 'x', '4.5')",
                  "INSERT INTO Notes VALUES (4, 'longer than four', printf('%.*c', 3000, 'w'), 1e308,"
                  " 'not a date', 'yes', 'text as bytes', 'N', 70000, 5000000000, 'n/a')",
                  "CREATE TABLE Empty ([Id] INTEGER, [Name] VARCHAR(10))",
                  "CREATE TABLE [Old Rooms] ([Id] INTEGER)",
                  "INSERT INTO [Old Rooms] VALUES (1)",
              });
}

// The digests a separate read of `first` gives, as a comparison with
// `second` takes them.
MapComparison SeparateRead(const std::string& first, MapFormat firstFormat, const std::string& second,
                           MapFormat secondFormat, bool repair)
{
    return CompareMaps(first, firstFormat, second, secondFormat,
                       repair ? MapRelation::Repair : MapRelation::Conversion);
}

const TSourceDigest* DigestOf(const std::vector<TSourceDigest>& digests, const std::string& table)
{
    auto found = std::find_if(digests.begin(), digests.end(),
                              [&table](const TSourceDigest& d) { return d.Table == table; });
    return found == digests.end() ? nullptr : &*found;
}

// Every table a separate read finds in the run's source and the run copied
// has the run's digest, equal to the separate read's.
void ExpectTheSeparateReadsDigests(const RunResult& result, MapFormat sourceFormat, MapFormat destFormat,
                                   bool repair)
{
    const RunSummary& summary = result.Summary;
    MapComparison separate =
        SeparateRead(summary.SourceFile, sourceFormat, summary.DestinationFile, destFormat, repair);
    int copied = 0;
    for (const TableComparison& t : separate.Tables) {
        SCOPED_TRACE(t.Name);
        const TSourceDigest* digest = DigestOf(result.SourceDigests, t.First.Name);
        if (t.Skipped) {
            EXPECT_EQ(digest, nullptr);
            continue;
        }
        ASSERT_NE(digest, nullptr);
        EXPECT_EQ(digest->Rows, t.First.Rows);
        EXPECT_EQ(digest->Digest, t.First.Digest);
        ++copied;
    }
    EXPECT_EQ(copied, summary.Tables);
    EXPECT_EQ(result.SourceDigests.size(), static_cast<std::size_t>(summary.Tables));
}

TEST(SourceDigest, TheRunsOwnReadGivesTheDigestOfASeparateRead)
{
    enginetest::RunRecorder run;
    TempDir dir;
    const std::string tessel = dir.File("mixed.dbm"), harrow = dir.File("mixed.mdb");
    MakeMixedMap(tessel);
    // The Harrow map holds what a run makes of the Tessel map.
    ASSERT_TRUE(run.Convert(tessel, harrow, kTesselFormat, kHarrowFormat, false));
    ASSERT_GT(run.Summary.ChangedValues, 0);

    struct Case {
        const char* name;
        std::string source;
        MapFormat sourceFormat;
        MapFormat destFormat;
        bool repair;
    };
    const Case cases[] = {
        {"Tessel to Harrow, values changed", tessel, kTesselFormat, kHarrowFormat, false},
        {"Tessel to Tessel", tessel, kTesselFormat, kTesselFormat, false},
        {"Harrow to Tessel", harrow, kHarrowFormat, kTesselFormat, false},
        {"Harrow to Harrow", harrow, kHarrowFormat, kHarrowFormat, false},
        {"repair of the Tessel map", tessel, kTesselFormat, kTesselFormat, true},
        {"repair of the Harrow map", harrow, kHarrowFormat, kHarrowFormat, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dest =
            c.repair ? c.source : dir.File(c.destFormat == kTesselFormat ? "out.dbm" : "out.mdb");
        RunResult result =
            ConvertMap({c.source, dest, c.sourceFormat, c.destFormat, c.repair, /*DigestSource=*/true}, run);
        ASSERT_EQ(result.Outcome, RunOutcome::Finished);
        ExpectTheSeparateReadsDigests(result, c.sourceFormat, c.destFormat, c.repair);
        const TSourceDigest* empty = DigestOf(result.SourceDigests, "Empty");
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->Rows, 0);
        // The check of the run holds with the run's digests as with its own reads.
        MapComparison check = CompareMaps(
            result.Summary.SourceFile, c.sourceFormat, result.Summary.DestinationFile, c.destFormat,
            c.repair ? MapRelation::Repair : MapRelation::Conversion, {}, result.SourceDigests);
        MapComparison separate = SeparateRead(result.Summary.SourceFile, c.sourceFormat,
                                              result.Summary.DestinationFile, c.destFormat, c.repair);
        EXPECT_EQ(FormatComparison(check, "source", "destination"),
                  FormatComparison(separate, "source", "destination"));
    }

    // Not asked for, no digest is taken.
    RunResult plain = ConvertMap({tessel, dir.File("plain.dbm"), kTesselFormat, kTesselFormat}, run);
    EXPECT_TRUE(plain.SourceDigests.empty());
}

// A record that cannot be read loses its table's digest, never the record's
// report; the other tables keep theirs.  A check of the run then reads that
// table again.
TEST(SourceDigest, AnUnreadableRecordLeavesItsTableToASeparateRead)
{
    enginetest::RunRecorder run;
    TempDir dir;
    qmtest::RunSqlite(dir.File("src.dbm"),
                      {"CREATE TABLE Rooms (Id INTEGER, Notes TEXT)",
                       "INSERT INTO Rooms VALUES (1, 'short'), (17, printf('%.*c', 2345, 'x')),"
                       " (20, 'end')",
                       "CREATE TABLE Zones (Id INTEGER, Name VARCHAR(10))",
                       "INSERT INTO Zones VALUES (1, 'Town')"});
    ASSERT_TRUE(run.Convert(dir.File("src.dbm"), dir.File("damaged.mdb"), kTesselFormat, kHarrowFormat));
    qmtest::DamageLongValue(dir.File("damaged.mdb"), 2 * 2345);

    std::vector<std::string> reports;
    run.OnRecordError = [&](const std::string& message) { reports.push_back(message); };
    RunResult result = ConvertMap(
        {dir.File("damaged.mdb"), dir.File("dst.dbm"), kHarrowFormat, kTesselFormat, false, true}, run);
    ASSERT_EQ(result.Outcome, RunOutcome::Finished);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(result.Summary.Rows, 3);
    EXPECT_EQ(DigestOf(result.SourceDigests, "Rooms"), nullptr);
    const TSourceDigest* zones = DigestOf(result.SourceDigests, "Zones");
    ASSERT_NE(zones, nullptr);
    EXPECT_EQ(zones->Rows, 1);
    // The separate read meets the damage itself: the run cannot be verified.
    EXPECT_ANY_THROW(CompareMaps(dir.File("damaged.mdb"), kHarrowFormat, dir.File("dst.dbm"), kTesselFormat,
                                 MapRelation::Conversion, {}, result.SourceDigests));
}

// A check that takes the run's digests still fails on one value, one row
// fewer or one row more in the destination, in both directions.  The
// source is changed as the destination was after the run: a check that read
// the source again would find the maps alike.
TEST(SourceDigest, ACheckWithTheRunsDigestsFindsEveryDifferenceOfTheDestination)
{
    struct Case {
        const char* name;
        std::vector<std::string> change;  // run on a Tessel map
        const char* result;
    };
    const Case cases[] = {
        {"one value", {"UPDATE ObjectTbl SET Name='Fountains' WHERE ObjNo=1"}, "values differ"},
        {"one row fewer", {"DELETE FROM ObjectTbl WHERE ObjNo=3"}, "rows differ"},
        {"one row more", {"INSERT INTO ObjectTbl VALUES (4, 2, 'Glade', 'N')"}, "rows differ"},
        {"one row for another", {"UPDATE ObjectTbl SET ObjNo=9 WHERE ObjNo=3"}, "values differ"},
    };
    enginetest::RunRecorder run;
    for (MapFormat destFormat : {kTesselFormat, kHarrowFormat})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (destFormat == kTesselFormat ? ", to Tessel" : ", to Harrow"));
            TempDir dir;
            const std::string source = dir.File("town.dbm"), tesselCopy = dir.File("copy.dbm");
            const std::string dest = destFormat == kTesselFormat ? tesselCopy : dir.File("copy.mdb");
            qmtest::MakeSampleMap(source);
            // A changed Harrow destination is made from a changed Tessel map.
            if (destFormat == kHarrowFormat) {
                qmtest::MakeSampleMap(tesselCopy);
                qmtest::RunSqlite(tesselCopy, c.change);
            }
            RunResult result =
                ConvertMap({source, destFormat == kHarrowFormat ? dir.File("scratch.mdb") : dest,
                            kTesselFormat, destFormat, false, true},
                           run);
            ASSERT_EQ(result.Outcome, RunOutcome::Finished);
            ASSERT_FALSE(CompareMaps(source, kTesselFormat, result.Summary.DestinationFile, destFormat,
                                     MapRelation::Conversion, {}, result.SourceDigests)
                             .Differs());
            if (destFormat == kHarrowFormat)
                ASSERT_TRUE(run.Convert(tesselCopy, dest, kTesselFormat, kHarrowFormat));
            else
                qmtest::RunSqlite(dest, c.change);
            qmtest::RunSqlite(source, c.change);

            MapComparison reread =
                CompareMaps(source, kTesselFormat, dest, destFormat, MapRelation::Conversion);
            EXPECT_FALSE(reread.Differs()) << FormatComparison(reread, "source", "destination");
            MapComparison check = CompareMaps(source, kTesselFormat, dest, destFormat,
                                              MapRelation::Conversion, {}, result.SourceDigests);
            std::string text = FormatComparison(check, "source", "destination");
            EXPECT_TRUE(check.Differs()) << text;
            const auto objects = std::find_if(check.Tables.begin(), check.Tables.end(),
                                              [](const TableComparison& t) { return t.Name == "ObjectTbl"; });
            ASSERT_NE(objects, check.Tables.end());
            EXPECT_EQ(objects->Result, c.result) << text;
            EXPECT_NE(text.find("The maps differ."), std::string::npos) << text;
        }
}

}  // namespace
