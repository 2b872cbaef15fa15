// Planning the next table on a thread of its own: the plan made ahead is
// the plan the writing thread would make, its log lines land where they
// always did, a failed read surfaces when its table comes up, and a cancel
// or failure leaves no thread behind and every file as it was.

#include "StageFixture.h"
#include "engine/EngineError.h"
#include "engine/PlanAhead.h"
#include "engine/SqlNames.h"
#include "support/DamagedLongValue.h"
#include "support/Fixtures.h"

#include "engine/ValueSurvey.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <thread>

using namespace stagetest;

namespace {

namespace fs = std::filesystem;

// The threads of this process.
std::size_t ThreadCount()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// The files of a folder with their contents.
std::map<std::string, std::string> Folder(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != "run.log")
            files[entry.path().filename().string()] = qmtest::ReadFile(entry.path().string());
    return files;
}

// Tables whose plans each do something: a repeated key, a unique key no
// one vouches for, texts longer than declared, integers needing a wider
// kind, a key holding a fraction, no rows, and a memo that is damaged once
// the map is a Harrow map.  The blank-named table is never copied.
const std::vector<std::string> kPlannedMap = {
    "CREATE TABLE Repeats (Id INTEGER, Name VARCHAR(10))",
    "INSERT INTO Repeats WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300) "
    "SELECT CASE WHEN x = 200 THEN 7 ELSE x END, 'r' || x FROM c",
    "CREATE TABLE Uniques (Id INTEGER, Name VARCHAR(10))",
    "INSERT INTO Uniques WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300) "
    "SELECT x * 7 % 307, 'u' || x FROM c",
    "CREATE TABLE [Odd Name] (Id INTEGER)",
    "CREATE TABLE Longer (Id INTEGER PRIMARY KEY, Name VARCHAR(5), Other VARCHAR(3))",
    "INSERT INTO Longer VALUES (1, 'abcdefghij', 'ab'), (2, 'éééééééé', '€€€€'), (3, NULL, NULL)",
    "CREATE TABLE Wider (Id INTEGER PRIMARY KEY, Small SMALLINT, Whole INTEGER)",
    "INSERT INTO Wider VALUES (1, 100000, 2.5), (2, -3, 5000000000)",
    "CREATE TABLE Fraction (Id INTEGER, Name VARCHAR(5))",
    "INSERT INTO Fraction VALUES (1, 'a'), (1.5, 'b')",
    "CREATE TABLE Empty (Id INTEGER, Name VARCHAR(5))",
    "CREATE TABLE Damaged (Id INTEGER, Notes TEXT)",
    "INSERT INTO Damaged WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 50) "
    "SELECT x % 40, CASE WHEN x = 30 THEN printf('%.*c', 3000, 'd') ELSE 'n' || x END FROM c",
};
const std::vector<std::string> kPlannedTables = {"Repeats",  "Uniques", "Longer", "Wider",
                                                 "Fraction", "Empty",   "Damaged"};

class PlanAhead : public StageTest {
protected:
    // src.dbm, and (with `harrow`) its conversion src.mdb with the memo of
    // 3000 characters damaged.
    std::string SourceMap(bool harrow)
    {
        if (!fs::exists(File("src.dbm")))
            RunSql(File("src.dbm"), kPlannedMap);
        if (!harrow)
            return File("src.dbm");
        if (!fs::exists(File("src.mdb"))) {
            EXPECT_TRUE(run.Convert(File("src.dbm"), File("src.mdb"), kTesselFormat, kHarrowFormat, false));
            qmtest::DamageLongValue(File("src.mdb"), 2 * 3000);
            ClearHooks();
        }
        return File("src.mdb");
    }

    std::unique_ptr<TZConnection> Open(const std::string& path, MapFormat format)
    {
        std::unique_ptr<TZConnection> connection = CreateMapConnection(path, format);
        connection->ReadOnly = true;
        ConnectMap(*connection, path, {});
        return connection;
    }
};

// Per table, in order, whether the planner made its plan ahead.
std::vector<bool> MadeAhead(TablePlanner& planner, const std::vector<std::string>& tables)
{
    std::vector<bool> made;
    for (const std::string& table : tables) {
        made.push_back(true);
        planner.Plan(table, [&] {
            made.back() = false;
            return TTablePlan{};
        });
    }
    return made;
}

struct Direction {
    const char* name;
    bool harrowSource;
    MapFormat destination;
};
const Direction kDirections[] = {
    {"Tessel to Harrow", false, kHarrowFormat},
    {"Harrow to Tessel", true, kTesselFormat},
    {"Harrow to Harrow", true, kHarrowFormat},
};

// Each table's plan made ahead equals the plan made on the writing thread,
// the log lines included, in every direction whose plan reads values.
TEST_F(PlanAhead, TheAheadPlanIsTheWritingThreadsPlan)
{
    for (const Direction& d : kDirections) {
        SCOPED_TRACE(d.name);
        std::string path = SourceMap(d.harrowSource);
        MapFormat format = d.harrowSource ? kHarrowFormat : kTesselFormat;
        std::unique_ptr<TZConnection> source = Open(path, format);
        TablePlanner planner(*source, path, format, d.destination, kPlannedTables);
        std::size_t notes = 0, repeats = 0;
        for (const std::string& table : kPlannedTables) {
            SCOPED_TRACE(table);
            bool madeAhead = true;
            TTablePlan ahead = planner.Plan(table, [&] {
                madeAhead = false;
                return TTablePlan{};
            });
            TZQuery query;
            query.Connection = source.get();
            query.SetSQL("SELECT * FROM " + QuoteTableName(format, table));
            query.Open();
            TTablePlan here = PlanTable(*source, query, d.destination, table);
            ASSERT_TRUE(madeAhead);
            EXPECT_EQ(ahead.KeyField, here.KeyField);
            EXPECT_EQ(ahead.Sizes, here.Sizes);
            EXPECT_EQ(ahead.Kinds, here.Kinds);
            EXPECT_EQ(ahead.Notes, here.Notes);
            notes += here.Notes.size();
            for (const std::string& note : here.Notes)
                repeats += note.find("more than once") != std::string::npos;
        }
        // The cases do what they are here for.
        // Repeats and Damaged; from a Tessel map Fraction too (1.5 counts as 1).
        EXPECT_EQ(repeats, d.harrowSource ? 2u : 3u);
        EXPECT_EQ(notes, d.harrowSource ? 2u : 8u);
    }
}

// The plan's lines are written inside their own table's definition, in the
// plan's order, before its fields, as the writing thread's plan writes them.
TEST_F(PlanAhead, ThePlansLogLinesStayInTheirTablesDefinition)
{
    std::string path = SourceMap(false);
    std::map<std::string, std::vector<std::string>> expected;
    {
        std::unique_ptr<TZConnection> source = Open(path, kTesselFormat);
        for (const std::string& table : kPlannedTables) {
            TZQuery query;
            query.Connection = source.get();
            query.SetSQL("SELECT * FROM " + QuoteTableName(kTesselFormat, table));
            query.Open();
            expected[table] = PlanTable(*source, query, kHarrowFormat, table).Notes;
        }
    }
    ASSERT_TRUE(run.Convert(path, File("dst.mdb"), kTesselFormat, kHarrowFormat, false));
    std::map<std::string, std::vector<std::string>> logged;
    std::string table;
    for (const LogEntry& e : Log()) {
        if (e.kind == "ENTER" && e.text.rfind("Creating Table ", 0) == 0)
            table = e.text.substr(15);
        else if (e.kind == "MESSAGE" && e.text.rfind("Field ", 0) == 0)
            table.clear();  // the plan's lines come before the fields
        else if (e.kind == "MESSAGE" && e.text.rfind("Table ", 0) == 0)
            logged[table].push_back(e.text);
    }
    std::erase_if(expected, [](const auto& entry) { return entry.second.empty(); });
    EXPECT_EQ(logged, expected);
    EXPECT_EQ(logged.count(""), 0u);
}

// A table whose values cannot be read: the plan made ahead fails quietly
// while the table before it is copied, and the run fails when the table
// comes up, with the reader's message, leaving every file as it was.
TEST_F(PlanAhead, AFailedReadAheadSurfacesWhenItsTableComesUp)
{
    RunSql(
        File("bad.dbm"),
        {"PRAGMA page_size=1024", "CREATE TABLE First (Id INTEGER, Name VARCHAR(5))",
         "INSERT INTO First VALUES (1, 'a'), (1, 'b')", "CREATE TABLE Broken (Id INTEGER, Name VARCHAR(5))",
         "INSERT INTO Broken WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000) "
         "SELECT x, 'b' || x FROM c"});
    // The file's last page is a leaf of Broken's: made unreadable.
    {
        std::fstream file(File("bad.dbm"), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(-1024, std::ios::end);
        file.write(std::string(1024, '\xff').data(), 1024);
    }
    {
        std::unique_ptr<TZConnection> source = Open(File("bad.dbm"), kTesselFormat);
        TablePlanner planner(*source, File("bad.dbm"), kTesselFormat, kHarrowFormat, {"First", "Broken"});
        EXPECT_EQ(MadeAhead(planner, {"First", "Broken"}), (std::vector<bool>{true, false}));
    }
    std::vector<std::string> progress;
    run.OnProgress = [&](const std::string& text, int, int) {
        if (text.find("...") == std::string::npos)
            progress.push_back(text);
    };
    const auto before = Folder(dir.Path());
    const std::size_t threads = ThreadCount();
    try {
        run.Convert(File("bad.dbm"), File("dst.mdb"), kTesselFormat, kHarrowFormat, false);
        ADD_FAILURE() << "the run did not fail";
    } catch (const EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("malformed"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("nothing was changed"), std::string::npos) << e.what();
    }
    EXPECT_EQ(progress, (std::vector<std::string>{"Reading First", "Converting First", "Indexing First",
                                                  "Reading Broken"}));
    EXPECT_EQ(Folder(dir.Path()), before);
    EXPECT_EQ(ThreadCount(), threads);
}

// A cancel at any of the run's questions, at a table's boundary or while
// the next table is planned, ends the run as cancelled with no thread left
// and every file as it was; past the last question the run finishes.
TEST_F(PlanAhead, CancelAtEveryQuestionLeavesNoThreadAndNoChange)
{
    // A large second table, whose plan is under way while the first is copied.
    RunSql(File("src.dbm"),
           {"CREATE TABLE Small (Id INTEGER, Name VARCHAR(5))", "INSERT INTO Small VALUES (1, 'a'), (2, 'b')",
            "CREATE TABLE Large (Id INTEGER, Name VARCHAR(5))",
            "INSERT INTO Large WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
            "WHERE x < 100000) SELECT x, 'l' || (x % 1000) FROM c",
            "CREATE TABLE Last (Id INTEGER, Name VARCHAR(5))", "INSERT INTO Last VALUES (1, 'toolong')"});
    struct Cancelling : enginetest::RunRecorder {
        int asked = 0;
        int at = std::numeric_limits<int>::max();  // the first question answered yes, and the rest
        bool CancelRequested() override { return ++asked >= at; }
    };
    auto convert = [&](Cancelling& observer) {
        return ConvertMap({File("src.dbm"), File("dst.mdb"), kTesselFormat, kHarrowFormat, false}, observer)
            .Outcome;
    };
    const auto before = Folder(dir.Path());
    const std::size_t threads = ThreadCount();
    Cancelling counting;
    ASSERT_EQ(convert(counting), RunOutcome::Finished);
    const int questions = counting.asked;  // one a record, and two after each table
    fs::remove(File("dst.mdb"));
    // Small's records and boundaries (Large's plan under way meanwhile), and
    // Large's and Last's boundaries.
    for (int k : {1, 2, 3, 4, 5, 6, questions - 3, questions - 2, questions - 1, questions}) {
        SCOPED_TRACE("cancel at question " + std::to_string(k) + " of " + std::to_string(questions));
        Cancelling cancelling;
        cancelling.at = k;
        EXPECT_EQ(convert(cancelling), RunOutcome::Cancelled);
        EXPECT_EQ(ThreadCount(), threads);
        EXPECT_EQ(Folder(dir.Path()), before);
    }
}

// A protected Harrow map is planned ahead over a second connection with the
// password the run found: the front end is asked for it once.  A source
// that will not open again is planned on the writing thread.
TEST_F(PlanAhead, AProtectedMapIsPlannedAheadAndItsPasswordAskedOnce)
{
    const std::string map = File("guarded.mdb");
    fs::copy_file(qmtest::Fixture("mdb-reader__V2000_with-password.mdb"), map);
    struct Asking : enginetest::RunRecorder {
        int asked = 0;
        std::optional<std::string> PasswordRequest(const std::string&, bool) override
        {
            ++asked;
            return std::string("password");
        }
    } asking;
    EXPECT_EQ(ConvertMap({map, File("out.dbm"), kHarrowFormat, kTesselFormat, false}, asking).Outcome,
              RunOutcome::Finished);
    EXPECT_EQ(asking.asked, 1);

    std::unique_ptr<TZConnection> source = CreateMapConnection(map, kHarrowFormat);
    source->ReadOnly = true;
    source->Password = "password";
    source->Connect();
    std::vector<std::string> tables;
    GetTableNames(*source, tables);
    ASSERT_FALSE(tables.empty());
    {
        TablePlanner planner(*source, map, kHarrowFormat, kTesselFormat, tables);
        EXPECT_EQ(MadeAhead(planner, tables), std::vector<bool>(tables.size(), true));
    }
    // A second connection that cannot open: every plan is made on the writing thread.
    source->Password = "wrong";
    TablePlanner planner(*source, map, kHarrowFormat, kTesselFormat, tables);
    EXPECT_EQ(MadeAhead(planner, tables), std::vector<bool>(tables.size(), false));
}

// A survey told to stop ends at the next row, whatever it has found.
TEST_F(PlanAhead, AStoppedSurveyEndsAtOnce)
{
    RunSql(File("src.dbm"), kPlannedMap);
    std::unique_ptr<TZConnection> source = Open(File("src.dbm"), kTesselFormat);
    std::atomic<bool> stop{false};
    TValueSurveyRequest request;
    request.KeyField = 0;
    request.TextFields = {1};
    request.Stop = &stop;
    EXPECT_EQ(SurveyValues(*source, "SELECT * FROM Repeats", request).RepeatedKey, 7);
    stop = true;
    TValueSurvey stopped = SurveyValues(*source, "SELECT * FROM Repeats", request);
    EXPECT_FALSE(stopped.RepeatedKey.has_value());
    EXPECT_EQ(stopped.LongestText, std::vector<int>{0});
}

// The hand-over between the two threads: each plan taken is the one given
// for that table, even when the writing thread comes for it before it is
// made.
TEST(PlanHandOverTest, EachTakeWaitsForThePlanOfItsTable)
{
    PlanHandOver handOver;
    std::thread planning([&] {
        while (std::optional<std::string> table = handOver.NextAsked()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the writing thread comes first
            TTablePlan plan;
            plan.KeyField = std::stoi(*table);
            plan.Notes.assign(3, *table);
            handOver.Give(plan);
        }
    });
    for (int i = 0; i < 200; ++i) {
        handOver.Ask(std::to_string(i));
        std::optional<TTablePlan> plan = handOver.Take(std::to_string(i));
        ASSERT_TRUE(plan.has_value()) << i;
        EXPECT_EQ(plan->KeyField, i);
        EXPECT_EQ(plan->Notes, std::vector<std::string>(3, std::to_string(i)));
    }
    // A plan asked for one table is not given for another; nothing asked, nothing to wait for.
    handOver.Ask("1");
    EXPECT_FALSE(handOver.Take("2").has_value());
    EXPECT_FALSE(handOver.Take("1").has_value());
    handOver.Stop();
    planning.join();
}

}  // namespace
