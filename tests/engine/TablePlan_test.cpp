// A Tessel table's plan for a Harrow map: one read finds the texts that may
// be longer than declared and whether any integer is stray; only then is each
// integer column asked about.  A NULL flags nothing, and a value in any row,
// the last included, is found whatever the names.

#include "StageFixture.h"
#include "engine/RowidHalves.h"
#include "engine/SqlNames.h"
#include "engine/TablePlan.h"

#include <map>

using namespace stagetest;

namespace {

struct PlanCase {
    const char* name;
    std::vector<std::string> statements;  // creating and filling the table T (or `table`)
    std::map<std::string, TFieldType> widened;
    std::map<std::string, int> lengthened;
    std::string table = "T";
};

// 2000 rows of clean values, and one more.
std::string ManyRowsThen(const std::string& columns, const std::string& last)
{
    return "INSERT INTO T (" + columns +
           ") WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000) "
           "SELECT x, x % 300, x, 'ab' FROM c UNION ALL SELECT " +
           last;
}

const char* const kMixed =
    "CREATE TABLE T (Id INTEGER PRIMARY KEY, Small SMALLINT, Whole INTEGER, Name VARCHAR(3))";

class TablePlan : public StageTest {
protected:
    static std::unique_ptr<TZConnection> Open(const std::string& path)
    {
        std::unique_ptr<TZConnection> connection = CreateMapConnection(path, kTesselFormat);
        connection->ReadOnly = true;
        ConnectMap(*connection, path, {});
        return connection;
    }

    // Each column keeps its declared kind and size but those named.
    static void ExpectPlan(const TZQuery& query, const TTablePlan& plan,
                           const std::map<std::string, TFieldType>& widened,
                           const std::map<std::string, int>& lengthened)
    {
        ASSERT_EQ(plan.Kinds.size(), static_cast<std::size_t>(query.FieldCount()));
        for (int i = 0; i < query.FieldCount(); ++i) {
            const TField& field = query.Fields(i);
            SCOPED_TRACE(field.FieldName());
            auto kind = widened.find(field.FieldName());
            EXPECT_EQ(plan.Kinds[static_cast<std::size_t>(i)],
                      kind == widened.end() ? field.DataType() : kind->second);
            auto size = lengthened.find(field.FieldName());
            EXPECT_EQ(plan.Sizes[static_cast<std::size_t>(i)],
                      size == lengthened.end() ? field.Size() : size->second);
        }
        EXPECT_EQ(plan.Notes.size(), widened.size() + lengthened.size());
    }
};

TEST_F(TablePlan, OneReadFindsWhatEachColumnNeeds)
{
    const PlanCase cases[] = {
        {"NULLs flag nothing",
         {kMixed, "INSERT INTO T VALUES (1, NULL, NULL, NULL), (2, 5, NULL, 'abc'), (3, NULL, 7, NULL)"},
         {},
         {}},
        {"a stray value beside a NULL in its row",
         {kMixed, "INSERT INTO T VALUES (1, NULL, 2.5, NULL), (2, 3, NULL, 'ab')"},
         {{"Whole", ftFloat}},
         {}},
        {"a stray value only in the last row",
         {kMixed, ManyRowsThen("Id, Small, Whole, Name", "2001, 70000, 1, 'a'")},
         {{"Small", ftInteger}},
         {}},
        {"a longer text only in the last row, the integers clean",
         {kMixed, ManyRowsThen("Id, Small, Whole, Name", "2001, 1, 1, 'abcd'")},
         {},
         {{"Name", 4}}},
        {"both in the last row",
         {kMixed, ManyRowsThen("Id, Small, Whole, Name", "2001, 1, 5000000000, 'abcde'")},
         {{"Whole", ftLargeint}},
         {{"Name", 5}}},
        {"no text column",
         {"CREATE TABLE T (Id INTEGER PRIMARY KEY, Small SMALLINT)",
          "INSERT INTO T VALUES (1, 2), (2, -40000)"},
         {{"Small", ftInteger}},
         {}},
        {"no integer column",
         {"CREATE TABLE T (Name VARCHAR(2), Other VARCHAR(4))",
          "INSERT INTO T VALUES ('ab', 'x'), ('abc', NULL)"},
         {},
         {{"Name", 3}}},
        {"an empty table", {kMixed}, {}, {}},
        {"names needing quotes",
         {"CREATE TABLE \"Odd \"\"Name]\" (\"Sm \"\"all]\" SMALLINT, \"Na]me \"\"x\" VARCHAR(2), [Wh'ole] "
          "INTEGER)",
          "INSERT INTO \"Odd \"\"Name]\" VALUES (1, 'ab', 1), (100000, 'abcd', NULL)"},
         {{"Sm \"all]", ftInteger}},
         {{"Na]me \"x", 4}},
         "Odd \"Name]"},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = File(std::string("case") + std::to_string(&c - cases) + ".dbm");
        RunSql(path, c.statements);
        std::unique_ptr<TZConnection> source = Open(path);
        TZQuery query;
        query.Connection = source.get();
        query.SetSQL("SELECT * FROM " + QuoteTableName(kTesselFormat, c.table));
        query.Open();
        ExpectPlan(query, PlanTable(*source, query, kHarrowFormat, c.table), c.widened, c.lengthened);
    }
}

// With a second connection a large table is read in two halves at once:
// between them they see every row once, the rows at the split and at the
// ends included; a table without a usable rowid is read whole.
TEST_F(TablePlan, TheHalvesOfASharedReadSeeEveryRow)
{
    // Rowids -2000 to 3000: the first half ends at 500.
    const std::string fill =
        "INSERT INTO T WITH RECURSIVE c(x) AS (SELECT -2000 UNION ALL SELECT x + 1 FROM c WHERE x < 3000) "
        "SELECT x, x % 300, x, 'ab' FROM c";
    ASSERT_EQ(RowidMiddle(-2000, 3000), 500);
    struct EdgeCase {
        const char* name;
        std::string create;
        std::string change;
        std::map<std::string, TFieldType> widened;
        std::map<std::string, int> lengthened;
    };
    const std::string rowid =
        "CREATE TABLE T (Id INTEGER PRIMARY KEY, Small SMALLINT, Whole INTEGER, Name VARCHAR(3))";
    const EdgeCase cases[] = {
        {"clean", rowid, "", {}, {}},
        {"the first half's last row",
         rowid,
         "UPDATE T SET Small = 40000 WHERE Id = 500",
         {{"Small", ftInteger}},
         {}},
        {"the second half's first row",
         rowid,
         "UPDATE T SET Whole = 0.5 WHERE Id = 501",
         {{"Whole", ftFloat}},
         {}},
        {"the first row", rowid, "UPDATE T SET Name = 'abcd' WHERE Id = -2000", {}, {{"Name", 4}}},
        {"the last row", rowid, "UPDATE T SET Name = 'abcde' WHERE Id = 3000", {}, {{"Name", 5}}},
        {"a text at the split", rowid, "UPDATE T SET Name = 'abcd' WHERE Id = 501", {}, {{"Name", 4}}},
        {"no rowid",
         "CREATE TABLE T (Id INTEGER PRIMARY KEY, Small SMALLINT, Whole INTEGER, Name VARCHAR(3)) WITHOUT "
         "ROWID",
         "UPDATE T SET Small = 40000 WHERE Id = 501",
         {{"Small", ftInteger}},
         {}},
        {"a column hides the rowid",
         "CREATE TABLE T (Id INTEGER, Small SMALLINT, Whole INTEGER, _rowid_ VARCHAR(3))",
         "UPDATE T SET _rowid_ = 'abcd' WHERE Id = 3000",
         {},
         {{"_rowid_", 4}}},
    };
    int n = 0;
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = File("edge" + std::to_string(n++) + ".dbm");
        std::vector<std::string> statements = {c.create, fill};
        if (!c.change.empty())
            statements.push_back(c.change);
        RunSql(path, statements);
        std::unique_ptr<TZConnection> source = Open(path), helper = Open(path);
        TZQuery query;
        query.Connection = source.get();
        query.SetSQL("SELECT * FROM T");
        query.Open();
        TTablePlan shared = PlanTable(*source, query, kHarrowFormat, "T", nullptr, helper.get());
        ExpectPlan(query, shared, c.widened, c.lengthened);
        TTablePlan whole = PlanTable(*source, query, kHarrowFormat, "T");
        EXPECT_EQ(shared.Notes, whole.Notes);
    }

    // A half that cannot be read (here the helper's map lacks the table)
    // leaves its columns to be measured: the stray value in it is found.
    SCOPED_TRACE("a failed half");
    RunSql(File("other.dbm"), {"CREATE TABLE U (Id INTEGER)"});
    RunSql(File("failed.dbm"), {rowid, fill, "UPDATE T SET Small = 40000 WHERE Id = 2999"});
    std::unique_ptr<TZConnection> source = Open(File("failed.dbm")), helper = Open(File("other.dbm"));
    TZQuery query;
    query.Connection = source.get();
    query.SetSQL("SELECT * FROM T");
    query.Open();
    ExpectPlan(query, PlanTable(*source, query, kHarrowFormat, "T", nullptr, helper.get()),
               {{"Small", ftInteger}}, {});
}

}  // namespace
