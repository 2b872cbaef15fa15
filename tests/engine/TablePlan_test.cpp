// A Tessel table's plan for a Harrow map: one read finds the texts that may
// be longer than declared and whether any integer is stray; only then is each
// integer column asked about.  A NULL flags nothing, and a value in any row,
// the last included, is found whatever the names.

#include "StageFixture.h"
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

class TablePlan : public StageTest {};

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
        std::unique_ptr<TZConnection> source = CreateMapConnection(path, kTesselFormat);
        source->ReadOnly = true;
        ConnectMap(*source, path, {});
        TZQuery query;
        query.Connection = source.get();
        query.SetSQL("SELECT * FROM " + QuoteTableName(kTesselFormat, c.table));
        query.Open();

        TTablePlan plan = PlanTable(*source, query, kHarrowFormat, c.table);
        ASSERT_EQ(plan.Kinds.size(), static_cast<std::size_t>(query.FieldCount()));
        for (int i = 0; i < query.FieldCount(); ++i) {
            const TField& field = query.Fields(i);
            SCOPED_TRACE(field.FieldName());
            auto kind = c.widened.find(field.FieldName());
            EXPECT_EQ(plan.Kinds[static_cast<std::size_t>(i)],
                      kind == c.widened.end() ? field.DataType() : kind->second);
            auto size = c.lengthened.find(field.FieldName());
            EXPECT_EQ(plan.Sizes[static_cast<std::size_t>(i)],
                      size == c.lengthened.end() ? field.Size() : size->second);
        }
        EXPECT_EQ(plan.Notes.size(), c.widened.size() + c.lengthened.size());
    }
}

}  // namespace
