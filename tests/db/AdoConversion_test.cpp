// Every fixture converted from a Harrow map to a Tessel map by the command-line
// program: the run succeeds and the destination holds every row of every
// table the source lists.
//
// One exception, from the conversion's own rules rather than the reader:
// the first Integer column of a table becomes the destination's INTEGER
// PRIMARY KEY.  In testIndexPropertiesV2003.mdb that column (data2) of
// TableIgnoreNulls2 and TableUnique2_temp holds NULLs (stored as 0) and
// repeated values, so 7 rows of those two tables are refused by the key and
// the run reports them.

#include "db/TZConnection.h"
#include "db/TZQuery.h"
#include "jet/read/Database.h"
#include "support/Fixtures.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

long long CountRows(TZConnection& conn, const std::string& table)
{
    TZQuery q;
    q.Connection = &conn;
    q.SetSQL("SELECT Count(*) FROM \"" + table + "\"");
    q.Open();
    return std::stoll(q.GetString(1));
}

TEST(AdoConversion, EveryFixtureConvertsToATesselMapWithEveryRow)
{
    const std::string program = qmtest::BuiltProgram("quenmark-convert");
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    for (const std::string& file : qmtest::FixtureFiles()) {
        if (file.find("with-password") != std::string::npos)
            continue;  // refused on opening, see the driver tests
        SCOPED_TRACE(file);
        qmtest::TempDir dir;
        std::string source = dir.File("source" + std::filesystem::path(file).extension().string());
        std::filesystem::copy_file(file, source);
        std::string dest = dir.File("dest.dbm");
        const qmtest::ProgramResult run = qmtest::RunProgram(program, {"-q", "--from", "mdb", source, dest});
        ASSERT_EQ(run.status, 0) << "quenmark-convert failed: " << run.output;

        auto db = jet::Database::Open(source);
        TZConnection conn;
        conn.Protocol = "sqlite-3";
        conn.Database = dest;
        conn.ReadOnly = true;
        conn.Connect();
        std::vector<std::string> copied;
        TZResultSet tables = conn.GetTables("", "", "", {"TABLE"});
        while (tables.Next())
            copied.push_back(tables.GetString("TABLE_NAME"));
        for (const std::string& name : db->TableNames()) {
            SCOPED_TRACE(name);
            // The conversion leaves out tables whose names hold a blank.
            bool expected = name.find(' ') == std::string::npos;
            bool present = std::find(copied.begin(), copied.end(), name) != copied.end();
            ASSERT_EQ(present, expected);
            if (!present)
                continue;
            // Every row a scan finds: the stored count is a hint Access can
            // leave stale (calcFieldTestV2010.accdb).
            long long rows = 0;
            for (auto cursor = db->OpenTable(name)->Scan(); cursor->Next();)
                ++rows;
            EXPECT_EQ(CountRows(conn, name), rows);
        }
    }
}

// Date/Time values arrive with their time of day (a date-only field would
// turn 17:00 into midnight).
TEST(AdoConversion, TimeOfDaySurvivesTheConversion)
{
    const std::string program = qmtest::BuiltProgram("quenmark-convert");
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    std::string file = qmtest::Fixture("jackcess__test2V2003.mdb");
    qmtest::TempDir dir;
    std::string source = dir.File("source.mdb");
    std::filesystem::copy_file(file, source);
    std::string dest = dir.File("dest.dbm");
    const qmtest::ProgramResult run = qmtest::RunProgram(program, {"-q", source, dest});
    ASSERT_EQ(run.status, 0) << run.output;
    TZConnection conn;
    conn.Protocol = "sqlite-3";
    conn.Database = dest;
    conn.ReadOnly = true;
    conn.Connect();
    TZQuery q;
    q.Connection = &conn;
    q.SetSQL("SELECT * FROM MSP_PROJECTS");
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(FormatDateTime(q.FieldByName("PROJ_OPT_DEF_FINISH_TIME").Value().ToDouble()),
              "2006-02-03 17:00:00");
}

}  // namespace
