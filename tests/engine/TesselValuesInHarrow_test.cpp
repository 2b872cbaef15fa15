// Values a Tessel map holds that a Harrow column as declared would refuse or
// change: texts longer than their declared size widen the column, and
// characters outside the Basic Multilingual Plane are indexed; fractions and
// large integers widen integer columns; a value no column of its kind holds
// is converted and named in the log, its row copied all the same.

#include "StageFixture.h"
#include "jet/ReaderTools.h"
#include "engine/TableDefinition.h"
#include "jet/check/Checker.h"

#include <algorithm>
#include <filesystem>

using namespace stagetest;

namespace {

class TesselValuesInHarrow : public StageTest {
protected:
    bool ToHarrow()
    {
        return run.Convert(File("src.dbm"), File("dst.mdb"), kTesselFormat, kHarrowFormat, false);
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
    run.OnRecordError = [&](const std::string& message) { reports.push_back(message); };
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

// One column V of a table T (Id INTEGER PRIMARY KEY, V <declared>) holding
// the values of a case, converted to a Harrow map.
struct ValueCase {
    const char* name;
    const char* declared;
    std::vector<std::string> values;   // SQL literals, one row each (Id 1, 2, ...)
    const char* harrowType;            // V's type in the CREATE TABLE
    std::vector<std::string> arrived;  // V per row as mdb-reader reads it
    std::vector<std::string> changes;  // the logged changes, "<old> was changed to <new>"
    const char* widening = nullptr;    // a text the widening's log line holds
};

TEST_F(TesselValuesInHarrow, EveryValueArrivesExactlyOrIsNamed)
{
    // Integers beyond 32 bits take the type of a Large Number column, which
    // holds every 64-bit integer.
    const std::string large = ColumnTypeText(ftLargeint, 0, kHarrowFormat, 0).value_or("none");
    const ValueCase cases[] = {
        {"integers as declared", "INTEGER", {"4", "-7"}, "INTEGER", {"4", "-7"}, {}},
        {"a fraction makes a Double",
         "INTEGER",
         {"4.9", "2"},
         "DOUBLE",
         {"4.9", "2"},
         {},
         "a fraction (4.9)"},
        {"integers beyond 32 bits take the Large Number type",
         "INTEGER",
         {"5000000000", "-1"},
         large.c_str(),
         {"5000000000", "-1"},
         {},
         "integers from -1 to 5000000000"},
        {"a SMALLINT beyond 16 bits becomes INTEGER",
         "SMALLINT",
         {"40000", "1"},
         "INTEGER",
         {"40000", "1"},
         {},
         "integers from 1 to 40000"},
        {"beyond 2^53 a Double rounds, and says so",
         "INTEGER",
         {"9007199254740993", "0.5"},
         "DOUBLE",
         {"9007199254740992", "0.5"},
         {"9007199254740993 was changed to 9007199254740992"},
         "a fraction (0.5)"},
        {"texts that spell no number",
         "INTEGER",
         {"'12abc'", "'0x10'", "'1,5'", "3"},
         "INTEGER",
         {"12", "0", "1", "3"},
         {"'12abc' was changed to 12", "'0x10' was changed to 0", "'1,5' was changed to 1"}},
        {"a text in a FLOAT column",
         "FLOAT",
         {"'abc'", "2.5"},
         "DOUBLE",
         {"0", "2.5"},
         {"'abc' was changed to 0"}},
        {"an infinity is no Harrow number", "FLOAT", {"1e999"}, "DOUBLE", {"0"}, {"inf was changed to 0"}},
        {"fractions of a second",
         "TIMESTAMP",
         {"'2009-03-05 14:30:00.250'", "'2009-03-05T14:30:01'"},
         "TIMESTAMP",
         {"2009-03-05 14:30:00.250", "2009-03-05 14:30:01.000"},
         {}},
        {"a fraction finer than a millisecond",
         "TIMESTAMP",
         {"'2009-03-05 14:30:00.1234567'"},
         "TIMESTAMP",
         {"2009-03-05 14:30:00.123"},
         {"'2009-03-05 14:30:00.1234567' was changed to 2009-03-05 14:30:00.123"}},
        {"a time alone is that time on day 0",
         "TIMESTAMP",
         {"'14:30:00'", "'2009-03-05 10:00'"},
         "TIMESTAMP",
         {"1899-12-30 14:30:00.000", "2009-03-05 10:00:00.000"},
         {}},
        {"a DATE column keeps its times",
         "DATE",
         {"'2009-03-05 14:30:00'"},
         "TIMESTAMP",
         {"2009-03-05 14:30:00.000"},
         {}},
        {"a date that does not exist, a text that is no date",
         "TIMESTAMP",
         {"'2009-02-30 10:00'", "'soon'"},
         "TIMESTAMP",
         {"1899-12-30 00:00:00.000", "1899-12-30 00:00:00.000"},
         {"'2009-02-30 10:00' was changed to 1899-12-30 00:00:00",
          "'soon' was changed to 1899-12-30 00:00:00"}},
        {"a date before the year 100",
         "TIMESTAMP",
         {"'0050-03-05'", "'0100-01-01'"},
         "TIMESTAMP",
         {"1899-12-30 00:00:00.000", "0100-01-01 00:00:00.000"},
         {"'0050-03-05' was changed to 1899-12-30 00:00:00"}},
        {"a text starting with U+FEFF, which Jet reads as its compression mark",
         "VARCHAR(10)",
         {"char(65279) || 'b'", "char(65279, 65279)", "'c' || char(65279)"},
         "VARCHAR(10)",
         {"b", "", "c\xEF\xBB\xBF"},
         {"'\xEF\xBB\xBF"
          "b' was changed to 'b'",
          "'\xEF\xBB\xBF\xEF\xBB\xBF' was changed to ''"}},
        {"Boolean forms, and a text that is none",
         "BOOLEAN",
         {"'yes'", "0", "'maybe'"},
         "BIT",
         {"1", "0", "0"},
         {"'maybe' was changed to 0"}},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(File("src.dbm"));
        std::filesystem::remove(File("dst.mdb"));
        std::filesystem::remove(File("run.log"));
        SiKit().SetTarget(qmlog::TLogTarget::File(File("run.log")));  // this case's entries only
        std::vector<std::string> sql{std::string("CREATE TABLE T (Id INTEGER PRIMARY KEY, V ") + c.declared +
                                     ")"};
        for (std::size_t i = 0; i < c.values.size(); ++i)
            sql.push_back("INSERT INTO T VALUES (" + std::to_string(i + 1) + ", " + c.values[i] + ")");
        RunSql(File("src.dbm"), sql);
        std::vector<std::string> reports;
        run.OnRecordError = [&](const std::string& message) { reports.push_back(message); };
        ASSERT_TRUE(ToHarrow());
        EXPECT_TRUE(reports.empty()) << reports.front();

        EXPECT_EQ(LoggedSql("Creating Table"),
                  std::vector<std::string>{std::string("CREATE TABLE T ([Id] INTEGER PRIMARY KEY,[V] ") +
                                           c.harrowType + ")"});
        std::vector<std::string> arrived;
        for (const std::string& row : ReaderRows("T"))
            arrived.push_back(row.substr(row.find('|') + 1));
        EXPECT_EQ(arrived, c.arrived);  // rows sorted by Id, all of them

        std::vector<std::string> changes;
        std::size_t widenings = 0;
        for (const std::string& m : LogMessages()) {
            if (m.find("was changed to") != std::string::npos) {
                // "Table T, column V, row with Id 2: <old> was changed to <new> to fit the column"
                EXPECT_EQ(m.rfind("Table T, column V, row with Id ", 0), 0u) << m;
                std::size_t from = m.find(": ") + 2, to = m.rfind(" to fit the column");
                changes.push_back(m.substr(from, to - from));
            }
            if (m.find("it is widened to") != std::string::npos) {
                ++widenings;
                EXPECT_NE(m.find(c.widening ? c.widening : "(none expected)"), std::string::npos) << m;
            }
        }
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(run.Summary.ChangedValues, static_cast<long long>(c.changes.size()));
        EXPECT_EQ(widenings, c.widening ? 1u : 0u);
        EXPECT_EQ(run.Summary.Rows, static_cast<long long>(c.values.size()));
    }
}

// A key whose values go beyond 32 bits stays the key, on the Large Number
// type; one holding a fraction is a DOUBLE and no key.
TEST_F(TesselValuesInHarrow, AKeyBeyond32BitsStaysTheKey)
{
    ASSERT_TRUE(ColumnTypeText(ftLargeint, 0, kHarrowFormat, 0).has_value());
    RunSql(File("src.dbm"),
           {"CREATE TABLE Big (Id INTEGER PRIMARY KEY, Name VARCHAR(8))",
            "INSERT INTO Big VALUES (5000000000, 'far'), (-9007199254740993, 'further'), (1, 'near')",
            "CREATE TABLE Half (Id INTEGER, Name VARCHAR(8))",
            "INSERT INTO Half VALUES (1, 'one'), (1.5, 'and a half')"});
    ASSERT_TRUE(ToHarrow());
    EXPECT_EQ(LoggedSql("Creating Table"),
              (std::vector<std::string>{"CREATE TABLE Big ([Id] " +
                                            *ColumnTypeText(ftLargeint, 0, kHarrowFormat, 0) +
                                            " PRIMARY KEY,[Name] VARCHAR(8))",
                                        "CREATE TABLE Half ([Id] DOUBLE,[Name] VARCHAR(10))"}));
    EXPECT_EQ(ReaderRows("Big"),
              (std::vector<std::string>{"-9007199254740993|further", "1|near", "5000000000|far"}));
    EXPECT_EQ(ReaderRows("Half"), (std::vector<std::string>{"1.5|and a half", "1|one"}));
    EXPECT_EQ(run.Summary.ChangedValues, 0);
    ExpectConsistent();
}

// Toward another Tessel map the numbers are kept as they are stored, and so
// are dates that spell none; a date is written in the map's own form.
TEST_F(TesselValuesInHarrow, ATesselCopyKeepsTheStoredValues)
{
    RunSql(File("src.dbm"),
           {"CREATE TABLE T (Id INTEGER PRIMARY KEY, I INTEGER, F FLOAT, D TIMESTAMP)",
            "INSERT INTO T VALUES (1, 4.9, 'abc', '2009-02-30 10:00'), (2, '12abc', 1e999, '14:30:00'),"
            " (3, 9007199254740993, 9007199254740993, 'soon'), (4, 7, 0.5, '2009-03-05 14:30:00.250')"});
    ASSERT_TRUE(Convert());
    const char* numbers = "SELECT typeof(I) || ':' || I || '|' || typeof(F) || ':' || F FROM T ORDER BY Id";
    EXPECT_EQ(Texts(File("dst.dbm"), numbers), Texts(File("src.dbm"), numbers));
    EXPECT_EQ(Texts(File("dst.dbm"), "SELECT D FROM T ORDER BY Id"),
              (std::vector<std::string>{"2009-02-30 10:00", "1899-12-30 14:30:00", "soon",
                                        "2009-03-05 14:30:00.250"}));
    EXPECT_EQ(run.Summary.ChangedValues, 0);
}

}  // namespace
