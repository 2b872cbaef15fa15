// The row transfer reads rows on one thread and inserts them on another.
// These tests look at what must not change for that: the rows' order, a
// cancel at any record, and the ways a table can fail part-way, each across
// the points where one batch of rows ends and the next begins.

#include "StageFixture.h"
#include "support/DamagedLongValue.h"

#include <algorithm>
#include <filesystem>

#include <stdexcept>

using namespace stagetest;

namespace {

class RowPipeline : public StageTest {
protected:
    // The source map of a case: src.dbm itself, or a Harrow map made from it.
    std::string SourceMap(bool harrow)
    {
        if (!harrow)
            return File("src.dbm");
        ClearHooks();
        EXPECT_TRUE(run.Convert(File("src.dbm"), File("src.mdb"), kTesselFormat, kHarrowFormat, false));
        return File("src.mdb");
    }
};

// Rows r1..rn stored from rn down, with no integer column that could become
// the key and order the destination's rows by itself.
std::vector<std::string> DescendingRows(const std::string& table, int n)
{
    return {"CREATE TABLE " + table + " (Name VARCHAR(20), Notes TEXT, Data BLOB)",
            "INSERT INTO " + table + " WITH RECURSIVE c(x) AS (SELECT " + std::to_string(n) +
                " UNION ALL SELECT x - 1 FROM c WHERE x > 1) SELECT 'r' || x, "
                "CASE WHEN x % 7 = 0 THEN NULL ELSE printf('%.*c', x % 300, 'n') END, "
                "CASE WHEN x % 3 = 0 THEN NULL ELSE X'0025' || x END FROM c"};
}

struct Direction {
    const char* name;
    bool harrowSource;
};
const Direction kDirections[] = {{"Tessel", false}, {"Harrow", true}};

TEST_F(RowPipeline, RowsArriveInSourceOrderWithTheirValues)
{
    RunSql(File("src.dbm"), DescendingRows("Rooms", 1000));
    auto want = Query(File("src.dbm"), "SELECT Name, ifnull(Notes, '') FROM Rooms ORDER BY rowid");
    ASSERT_EQ(want.size(), 1000u);
    for (const Direction& d : kDirections) {
        SCOPED_TRACE(d.name);
        std::string source = SourceMap(d.harrowSource);
        ASSERT_TRUE(run.Convert(source, File("dst.dbm"), d.harrowSource ? kHarrowFormat : kTesselFormat,
                                kTesselFormat, false));
        auto got = Query(File("dst.dbm"), "SELECT Name, Notes FROM Rooms ORDER BY rowid");
        ASSERT_EQ(got.size(), want.size());
        int differing = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            for (std::size_t c = 0; c < 2; ++c)
                differing += got[i][c].text != want[i][c].text;
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(run.Summary.Rows, 1000);
    }
}

// A cancel noticed before record k stops the table after record k (the
// record whose progress report asked for it is still copied), whether k
// opens, closes or sits inside a batch; nothing follows it, and a cancelled
// run leaves no map.
TEST_F(RowPipeline, CancelAtAnyRecordStopsRightThere)
{
    RunSql(File("src.dbm"), DescendingRows("Rooms", 199));
    RunSql(File("src.dbm"), {"CREATE INDEX ByName ON Rooms (Name)", "CREATE TABLE Later (Id INTEGER)"});
    for (const Direction& d : kDirections) {
        std::string source = SourceMap(d.harrowSource);
        for (int k : {1, 2, 63, 64, 65, 128, 198, 199}) {
            SCOPED_TRACE(std::string(d.name) + " source, cancel at " + std::to_string(k));
            ClearHooks();
            std::vector<std::string> reports;
            int position = 0;
            run.OnProgress = [&](const std::string& text, int p, int) {
                position = p;
                reports.push_back(text + " " + std::to_string(p));
            };
            run.OnPendingEvents = [&] {
                if (position == k)
                    run.Cancel = true;
            };
            ASSERT_TRUE(run.Convert(source, File("dst.dbm"), d.harrowSource ? kHarrowFormat : kTesselFormat,
                                    kTesselFormat, false));
            EXPECT_EQ(run.Summary.Rows, k);
            EXPECT_EQ(run.Summary.Tables, 1);
            ASSERT_FALSE(reports.empty());
            EXPECT_EQ(reports.back(), "Converting Rooms... " + std::to_string(k));
            EXPECT_FALSE(std::filesystem::exists(File("dst.dbm")));
        }
    }
}

// Records that cannot be read, here rows of a damaged Harrow map whose memos
// point beyond the file, wherever they fall among the batches, are reported
// in order and fail alone.
TEST_F(RowPipeline, UnreadableRecordsAreReportedInOrderAndTheOthersCopied)
{
    const std::vector<int> damaged = {1, 64, 65, 130, 200};
    RunSql(File("src.dbm"),
           {"CREATE TABLE Rooms (Id INTEGER, Notes TEXT)",
            "INSERT INTO Rooms WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
            "WHERE x < 200) SELECT x, CASE WHEN x IN (1, 64, 65, 130, 200) "
            "THEN printf('%.*c', 2000 + x, 'x') ELSE 'r' || x END FROM c"});
    ASSERT_TRUE(run.Convert(File("src.dbm"), File("damaged.mdb"), kTesselFormat, kHarrowFormat, false));
    for (int row : damaged)
        qmtest::DamageLongValue(File("damaged.mdb"), 2 * (2000 + static_cast<std::size_t>(row)));

    std::vector<std::string> reports;
    run.OnRecordError = [&](const std::string& message) { reports.push_back(message); };
    ASSERT_TRUE(run.Convert(File("damaged.mdb"), File("dst.dbm"), kHarrowFormat, kTesselFormat, false));
    ASSERT_EQ(reports.size(), damaged.size());
    std::vector<std::string> want;
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        std::string prefix = "Error converting record " + std::to_string(damaged[i]) + " of table Rooms\r\n";
        EXPECT_EQ(reports[i].substr(0, prefix.size()), prefix);
    }
    for (int id = 1; id <= 200; ++id)
        if (std::find(damaged.begin(), damaged.end(), id) == damaged.end())
            want.push_back(std::to_string(id) + "r" + std::to_string(id));
    EXPECT_EQ(Texts(File("dst.dbm"), "SELECT Id || Notes FROM Rooms ORDER BY rowid"), want);
    EXPECT_EQ(run.Summary.Rows, 200 - static_cast<long long>(damaged.size()));
}

// A failure raised by the front end's own callback part-way through a table
// ends the run with that failure, the reading thread stopped; the next run
// converts normally.
TEST_F(RowPipeline, AFailureOfTheFrontEndEndsTheRunAndTheNextRunWorks)
{
    RunSql(File("src.dbm"), DescendingRows("Rooms", 199));
    for (const Direction& d : kDirections) {
        std::string source = SourceMap(d.harrowSource);
        MapFormat format = d.harrowSource ? kHarrowFormat : kTesselFormat;
        for (int k : {1, 64, 150}) {
            SCOPED_TRACE(std::string(d.name) + " source, failing at " + std::to_string(k));
            ClearHooks();
            run.OnProgress = [&](const std::string& text, int p, int) {
                if (text == "Converting Rooms..." && p == k)
                    throw std::runtime_error("window gone");
            };
            EXPECT_THROW(run.Convert(source, File("dst.dbm"), format, kTesselFormat, false),
                         std::runtime_error);
            ClearHooks();
            ASSERT_TRUE(run.Convert(source, File("dst.dbm"), format, kTesselFormat, false));
            EXPECT_EQ(Query(File("dst.dbm"), "SELECT count(*) FROM Rooms").at(0).at(0).integer, 199);
        }
    }
}

}  // namespace
