// A Harrow map's linked tables cannot be copied (their rows live in another
// database): the run names each one with what it links to, in the log and in
// its summary for the front ends.

#include "StageFixture.h"

#include "support/Fixtures.h"

#include <algorithm>
#include <filesystem>

using namespace stagetest;

namespace {

using LinkedTables = StageTest;

TEST_F(LinkedTables, AreNamedWithTheirFileInTheLogAndTheSummary)
{
    std::filesystem::copy_file(qmtest::Fixture("ucanaccess__linked.mdb"), File("links.mdb"));
    ASSERT_TRUE(run.Convert(File("links.mdb"), File("links.dbm"), kHarrowFormat, kTesselFormat, false));

    ASSERT_EQ(run.Summary.LinkedTables.size(), 2u);
    EXPECT_EQ(run.Summary.LinkedTables[0].Name, "table2");
    EXPECT_EQ(run.Summary.LinkedTables[0].Target, "C:\\db\\linkee2.mdb");
    EXPECT_EQ(run.Summary.LinkedTables[1].Name, "Table1");
    EXPECT_EQ(run.Summary.LinkedTables[1].Target, "C:\\db\\linkee1.mdb");
    EXPECT_EQ(run.Summary.Tables, 0);

    std::vector<std::string> messages;
    for (const LogEntry& e : Log())
        if (e.kind == "MESSAGE")
            messages.push_back(e.text);
    for (const char* expected : {"Skipped linked table table2: it links to C:\\db\\linkee2.mdb",
                                 "Skipped linked table Table1: it links to C:\\db\\linkee1.mdb"})
        EXPECT_NE(std::find(messages.begin(), messages.end(), expected), messages.end()) << expected;

    // The next run starts with none.
    RunSql(File("src.dbm"), {"CREATE TABLE T (A INTEGER)"});
    ASSERT_TRUE(Convert());
    EXPECT_TRUE(run.Summary.LinkedTables.empty());
}

}  // namespace
