// Values a Tessel map holds that a Harrow column as declared would refuse:
// texts longer than their declared size widen the column, and characters
// outside the Basic Multilingual Plane are indexed.  (A value no Harrow type
// can hold is still a record error: RowTransferStage_test.cpp.)

#include "StageFixture.h"
#include "jet/ReaderTools.h"
#include "jet/check/Checker.h"

#include <algorithm>

using namespace stagetest;

namespace {

class TesselValuesInHarrow : public StageTest {
protected:
    bool ToHarrow()
    {
        return ConvertMap(File("src.dbm"), File("dst.mdb"), kTesselFormat, kHarrowFormat, false);
    }

    // The writer's checker re-derives every index entry from the rows.
    void ExpectConsistent()
    {
        jet::check::CheckResult check = jet::check::CheckDatabase(File("dst.mdb"));
        for (const std::string& p : check.problems)
            ADD_FAILURE() << p;
        EXPECT_GT(check.derivedEntries, 0u);
    }

    // mdb-reader's rows of one table, each field joined by "|", sorted.
    std::vector<std::string> ReaderRows(const std::string& table)
    {
        std::vector<std::string> rows;
        for (const jettest::ReaderTable& t : jettest::MdbReader(File("dst.mdb")))
            if (t.name == table)
                for (const auto& row : t.rows) {
                    std::string line;
                    for (const std::string& v : row)
                        line += (line.empty() ? "" : "|") + v;
                    rows.push_back(line);
                }
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    std::vector<std::string> LogMessages() const
    {
        std::vector<std::string> out;
        for (const LogEntry& e : Log())
            if (e.kind != "SQL")
                out.push_back(e.text);
        return out;
    }
};

TEST_F(TesselValuesInHarrow, TextsLongerThanDeclaredWidenTheColumnAndIndexedEmojiArrive)
{
    const std::string fifty(50, 'n');
    const std::string long300(300, 'd');
    // "Tavern 🍺" is 8 characters but 9 UTF-16 units, the unit Access sizes Text in.
    const std::string tavern = "Tavern \xF0\x9F\x8D\xBA";
    RunSql(File("src.dbm"),
           {"CREATE TABLE Rooms (Id INTEGER PRIMARY KEY, Name VARCHAR(8), Note VARCHAR(10), "
            "Tag VARCHAR(4))",
            "CREATE INDEX ByName ON Rooms (Name)",
            "INSERT INTO Rooms VALUES (1, '" + tavern + "', '" + fifty + "', 'ok'), (2, 'Inn', '" + long300 +
                "', NULL), (3, 'Caf\xC3\xA9 \xF0\x9F\x98\x80', 'short', 'caf\xC3\xA9')"});
    std::vector<std::string> reports;
    RecordErrorHandler = [&](const std::string& message) { reports.push_back(message); };
    ASSERT_TRUE(ToHarrow());
    EXPECT_TRUE(reports.empty()) << reports.front();

    // Name holds 9 units, Note 300 characters: VARCHAR(9) and MEMO; Tag, whose
    // "café" is 5 bytes but 4 units, is as declared.
    EXPECT_EQ(LoggedSql("Creating Table"),
              std::vector<std::string>{"CREATE TABLE Rooms ([Id] INTEGER PRIMARY KEY,[Name] VARCHAR(9),"
                                       "[Note] MEMO,[Tag] VARCHAR(4))"});
    std::vector<std::string> said = LogMessages();
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [](const std::string& m) {
                                return m.find(
                                           "Table Rooms: column Name holds texts of up to 9 characters, more "
                                           "than its declared 8: it is widened to VARCHAR(9)") == 0;
                            }),
              1);
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [](const std::string& m) {
                                return m.find("Table Rooms: column Note") == 0 &&
                                       m.find("widened to MEMO") != std::string::npos;
                            }),
              1);

    ExpectConsistent();
    EXPECT_EQ(jettest::MdbCount(File("dst.mdb"), "Rooms"), 3);
    EXPECT_EQ(ReaderRows("Rooms"),
              (std::vector<std::string>{"1|" + tavern + "|" + fifty + "|ok", "2|Inn|" + long300 + "|",
                                        "3|Caf\xC3\xA9 \xF0\x9F\x98\x80|short|caf\xC3\xA9"}));
}

}  // namespace
