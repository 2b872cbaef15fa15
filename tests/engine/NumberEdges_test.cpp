// Numbers at the edges of what the stores hold: a NaN in a Harrow map's
// Double column has no place in either store.  It becomes the stand-in of a
// null, and is named in the log like every value changed to fit its column.

#include "StageFixture.h"
#include "support/TempDir.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace stagetest;

namespace {

// Replaces the one occurrence of `from`'s bytes in the file with `to`'s.
void PatchDouble(const std::string& file, double from, double to)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::string a(sizeof from, '\0'), b(sizeof to, '\0');
    std::memcpy(a.data(), &from, sizeof from);
    std::memcpy(b.data(), &to, sizeof to);
    std::size_t at = bytes.find(a);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(a, at + 1), std::string::npos);
    bytes.replace(at, b.size(), b);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

using NumberEdges = StageTest;

TEST_F(NumberEdges, ANaNBecomesTheNullStandInAndIsNamed)
{
    RunSql(File("src.dbm"), {"CREATE TABLE M (Id INTEGER PRIMARY KEY, V FLOAT)",
                             "INSERT INTO M VALUES (1, 1234.5678125), (2, 2.5)"});
    ASSERT_TRUE(run.Convert(File("src.dbm"), File("nan.mdb"), kTesselFormat, kHarrowFormat, false));
    PatchDouble(File("nan.mdb"), 1234.5678125, std::nan(""));

    for (MapFormat format : {kTesselFormat, kHarrowFormat}) {
        SCOPED_TRACE(FormatIndex(format));
        std::string destination = File(format == kTesselFormat ? "out.dbm" : "out.mdb");
        std::vector<std::string> reports;
        run.OnRecordError = [&](const std::string& message) { reports.push_back(message); };
        ASSERT_TRUE(run.Convert(File("nan.mdb"), destination, kHarrowFormat, format, false));
        EXPECT_TRUE(reports.empty()) << reports.front();
        EXPECT_EQ(run.Summary.Rows, 2);
        EXPECT_EQ(run.Summary.ChangedValues, 1);
        if (format == kTesselFormat)
            EXPECT_EQ(Texts(destination, "SELECT Id || ':' || V FROM M ORDER BY Id"),
                      (std::vector<std::string>{"1:0.0", "2:2.5"}));
    }
    std::size_t named = 0;
    for (const LogEntry& e : Log())
        named += e.text == "Table M, column V, row with Id 1: NaN was changed to 0 to fit the column";
    EXPECT_EQ(named, 2u);
}

}  // namespace
