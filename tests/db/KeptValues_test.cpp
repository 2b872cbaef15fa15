// A row transfer reads every field into a value it keeps from row to row and
// binds the parameters to those values where they lie.  Whatever a kept value
// held before, reading into it must give what a fresh read gives, and a
// parameter bound to it must store what a parameter holding its own copy
// stores: in a Tessel map and in a Harrow map, for every column kind, nulls
// and edge values, one after another in the same columns.

#include "db/DbError.h"
#include "db/TZConnection.h"
#include "db/TZQuery.h"
#include "db/jet/AdoWrite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Everything a value holds, its unused parts included.
std::string Whole(const Variant& v)
{
    double d = v.RawDouble();
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return std::to_string(v.Type()) + "/" + std::to_string(v.RawInt()) + "/" + std::to_string(bits) + "/" +
           v.RawText();
}

// Opens table K of the Harrow map `path` read-only, `q` on its rows.
void OpenHarrowTable(TZConnection& conn, TZQuery& q, const std::string& path)
{
    conn.Protocol = "ado";
    conn.Database = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path;
    conn.ReadOnly = true;
    conn.Connect();
    q.Connection = &conn;
    q.SetSQL("SELECT * FROM K");
    q.Open();
}

// Every field of every row read fresh and read into values kept per column,
// compared; `stored` also compares the values as the store holds them.
void ExpectKeptReadsAsFresh(TZQuery& q, bool stored)
{
    std::vector<Variant> kept(static_cast<std::size_t>(q.FieldCount()),
                              Variant::FromString(std::string(300, 'x')));
    std::vector<Variant> keptStored = kept;
    int row = 0;
    for (; !q.Eof(); q.Next(), ++row) {
        for (int i = 0; i < q.FieldCount(); ++i) {
            auto at = static_cast<std::size_t>(i);
            q.Fields(i).ReadValue(kept[at]);
            EXPECT_EQ(Whole(kept[at]), Whole(q.Fields(i).Value())) << "row " << row << " column " << i;
            if (stored) {
                q.ReadStoredValue(i + 1, keptStored[at]);
                EXPECT_EQ(Whole(keptStored[at]), Whole(q.GetStoredValue(i + 1)))
                    << "row " << row << " column " << i;
                // A text column's stored text is its whole text: a verifying
                // read takes one for the other.
                if (keptStored[at].IsString() && IsTextFieldType(q.Fields(i).DataType()))
                    EXPECT_EQ(keptStored[at].RawText(), q.GetString(i + 1))
                        << "row " << row << " column " << i;
            }
        }
    }
    EXPECT_GT(row, 3);
}

void Exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

const char* kTesselColumns = "(I INTEGER, S SMALLINT, L BIGINT, F FLOAT, B BOOLEAN, T DATETIME, "
                             "D DATE, V VARCHAR(40), M TEXT, O BLOB, Y BINARY(4))";

TEST(KeptValues, ATesselRowReadIntoKeptValuesIsReadAsFresh)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("kinds.dbm");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        Exec(db, std::string("CREATE TABLE K ") + kTesselColumns);
        // Each column meets each storage class, its edges, and nulls between
        // them, so a kept value goes from every form to every other.
        Exec(db, "INSERT INTO K VALUES (9223372036854775807, -32768, -9223372036854775808, 1e308, 'Y', "
                 "'2009-03-05 14:30:00.1234567', '2009-03-05 23:59:59', '" +
                     std::string(40, 'w') + "', '" + std::string(3000, 'm') + "', X'00FF00', 'a%0b')");
        Exec(db, "INSERT INTO K VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
        Exec(db, "INSERT INTO K VALUES (2.75, 'x', '12', -0.0, 0, 45292.75, -1.25, 7, 1.5, 'p%%q', X'')");
        Exec(db, "INSERT INTO K VALUES ('abc', 1e300, 3.5, 'NaN', 'no', '1899-12-29 06:00:00', "
                 "'bad', X'C3A9', CAST(X'E974E9' AS TEXT), 42, 0.5)");
        Exec(db, "INSERT INTO K VALUES (-1, 0, 0, 5e-324, 1.0, '', '', '', '', '', '')");
        Exec(db, "INSERT INTO K VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
        sqlite3_close(db);
    }
    TZConnection conn;
    conn.Protocol = "sqlite-3";
    conn.Database = path;
    conn.Connect();
    TZQuery q;
    q.Connection = &conn;
    q.SetSQL("SELECT * FROM K");
    q.Open();
    ExpectKeptReadsAsFresh(q, true);
}

TEST(KeptValues, AHarrowRowReadIntoKeptValuesIsReadAsFresh)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("kinds.mdb");
    ASSERT_NO_THROW(CreateEmptyHarrowMap(path));
    {
        AdoWriteSession session(path);
        session.ExecuteDirect("CREATE TABLE K ([I] INTEGER,[S] SMALLINT,[B] BIT,[C] CURRENCY,[D] DOUBLE,"
                              "[T] TIMESTAMP,[V] VARCHAR(40),[M] MEMO,[O] LONGBINARY,[N] DECIMAL(18,0),"
                              "[Q] DECIMAL(10,3))");
        auto insert = session.Prepare("INSERT INTO K ([I],[S],[B],[C],[D],[T],[V],[M],[O],[N],[Q]) "
                                      "VALUES (:p0,:p1,:p2,:p3,:p4,:p5,:p6,:p7,:p8,:p9,:p10)",
                                      {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10"});
        const std::vector<std::vector<Variant>> rows = {
            {Variant(INT32_MAX), Variant(static_cast<std::int32_t>(-32768)), Variant(true),
             Variant::FromCurrency(INT64_MIN + 1), Variant(1e308), Variant::FromDate(45292.75),
             Variant::FromString(std::string(40, 'w')), Variant::FromString(std::string(5000, 'm')),
             Variant::FromBytes(std::string("\0\1\2", 3)), Variant::FromInt(999999999999999999),
             Variant::FromString("-1234567.125")},
            std::vector<Variant>(11, Variant::Null()),
            {Variant(INT32_MIN), Variant(static_cast<std::int32_t>(0)), Variant(false),
             Variant::FromCurrency(1), Variant(-0.0), Variant::FromDate(-1.25), Variant::FromString("Mëadow"),
             Variant::FromString(""), Variant::FromBytes(""), Variant::FromInt(-1),
             Variant::FromString("0.001")},
            {Variant(static_cast<std::int32_t>(7)), Variant(static_cast<std::int32_t>(32767)), Variant(true),
             Variant::FromCurrency(-123456789), Variant(5e-324), Variant::FromDate(0),
             Variant::FromString(""), Variant::FromString("short"),
             Variant::FromBytes(std::string(4000, '\xAB')), Variant::FromInt(0), Variant::Null()},
            std::vector<Variant>(11, Variant::Null()),
        };
        for (const auto& values : rows) {
            std::vector<TParam> params;
            for (std::size_t i = 0; i < values.size(); ++i) {
                params.emplace_back(":p" + std::to_string(i));
                params.back().SetValue(values[i]);
            }
            insert->Execute(params);
        }
        session.Finish();
    }
    TZConnection conn;
    TZQuery q;
    OpenHarrowTable(conn, q, path);
    ExpectKeptReadsAsFresh(q, true);
}

// How a parameter is given its value in a case.
enum class Given { Value, StandIn, OwnKind };

struct Cell {
    Variant value;
    Given given = Given::Value;
};

// Rows for one statement of three parameters.  The first value that decides
// a parameter's kind holds it for the later rows, so each column starts
// differently: a stand-in first, a double first, a text first.
std::vector<std::vector<Cell>> BindingRows()
{
    const Variant nan = Variant(std::numeric_limits<double>::quiet_NaN());
    return {
        {{Variant(static_cast<std::int32_t>(0)), Given::StandIn}, {Variant(2.5)}, {Variant::FromString("a")}},
        {{Variant(1.25)}, {Variant::FromInt(INT64_MAX)}, {Variant::FromInt(INT64_MIN)}},
        {{Variant::Null()}, {Variant::Null()}, {Variant::Null()}},
        {{Variant::FromInt(-7)}, {Variant(true)}, {Variant(-0.0)}},
        {{Variant::FromDate(45292.75)},
         {Variant::FromDate(-1.25, "1899-12-29 06:00:00.0000001")},
         {Variant::FromDate(2958465.5)}},
        {{Variant::FromString("3.5")},
         {Variant::FromString("12")},
         {Variant::FromBytes(std::string("\0%", 2))}},
        {{Variant::FromCurrency(-5)},
         {Variant::FromInt(9, varSmallint)},
         {Variant::FromString(std::string(500, 'z'))}},
        {{Variant::FromString("text kept as stored"), Given::OwnKind},
         {Variant(1e-300), Given::OwnKind},
         {Variant::FromInt(5), Given::OwnKind}},
        {{Variant(false)}, {nan}, {Variant::FromString("")}},
        {{Variant::FromString("not a number")}, {Variant::FromString("x")}, {Variant::FromInt(1, varByte)}},
        {{Variant::FromInt(3)}, {Variant::FromBytes("raw")}, {Variant::Null()}},
        {{Variant::FromInt(3)}, {Variant(0.1)}, {Variant(true)}},
    };
}

// Runs every row on `insert`, the parameters holding copies (`kept` false)
// or referring to values kept across rows and refilled for each (`kept`
// true); returns each row's outcome.
std::vector<std::string> RunRows(TZQuery& insert, bool kept)
{
    std::vector<Variant> values(3, Variant::FromString(std::string(100, 'k')));
    std::vector<std::string> outcomes;
    for (const auto& row : BindingRows()) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            TParam& param = insert.Params(static_cast<int>(i));
            const Cell& cell = row[i];
            if (!kept) {
                if (cell.given == Given::OwnKind)
                    param.SetValueInOwnKind(cell.value);
                else
                    param.SetValue(cell.value, cell.given != Given::StandIn);
                continue;
            }
            values[i] = cell.value;
            if (cell.given == Given::OwnKind)
                param.ReferToInOwnKind(values[i]);
            else
                param.ReferTo(values[i], cell.given != Given::StandIn);
        }
        try {
            insert.ExecSQL();
            outcomes.push_back("stored");
        } catch (const std::exception& e) {
            outcomes.push_back(std::string("refused: ") + e.what());
        }
    }
    return outcomes;
}

TEST(KeptValues, ATesselParameterBoundToAKeptValueStoresWhatACopyStores)
{
    qmtest::TempDir dir;
    TZConnection conn;
    conn.Protocol = "sqlite-3";
    conn.Database = dir.File("bound.dbm");
    conn.Connect();
    std::vector<std::string> outcomes[2];
    for (int kept = 0; kept < 2; ++kept) {
        const std::string table = kept ? "Kept" : "Copied";
        conn.ExecuteDirect("CREATE TABLE " + table + " (Seq INTEGER PRIMARY KEY, A FLOAT, B BIGINT, C TEXT)");
        TZQuery insert;
        insert.Connection = &conn;
        insert.SetSQL("INSERT INTO " + table + " (A, B, C) VALUES (:p0, :p1, :p2)");
        outcomes[kept] = RunRows(insert, kept == 1);
    }
    EXPECT_EQ(outcomes[1], outcomes[0]);
    EXPECT_NE(std::count(outcomes[0].begin(), outcomes[0].end(), "stored"), 0);

    auto rows = [&conn](const std::string& table) {
        TZQuery q;
        q.Connection = &conn;
        q.SetSQL("SELECT typeof(A) || ':' || quote(A), typeof(B) || ':' || quote(B), "
                 "typeof(C) || ':' || quote(C) FROM " +
                 table + " ORDER BY Seq");
        q.Open();
        std::vector<std::string> seen;
        for (; !q.Eof(); q.Next())
            seen.push_back(q.GetString(1) + " " + q.GetString(2) + " " + q.GetString(3));
        return seen;
    };
    std::vector<std::string> copied = rows("Copied");
    EXPECT_EQ(rows("Kept"), copied);
    ASSERT_FALSE(copied.empty());
    // The stand-in decided nothing: the first double did.
    EXPECT_EQ(copied.front(), "real:0.0 real:2.5 text:'a'");
}

// A Harrow map's rows written one per session (nothing kept from an earlier
// row) and all in one session with a second table's rows between them must
// read back alike.
TEST(KeptValues, AHarrowRowWrittenAfterOthersIsWrittenAsAlone)
{
    qmtest::TempDir dir;
    const char* create = "CREATE TABLE K ([A] DOUBLE,[B] DECIMAL(19,0),[C] VARCHAR(200),[E] BIT,"
                         "[F] TIMESTAMP,[G] CURRENCY,[H] LONGBINARY)";
    const char* insertSql =
        "INSERT INTO K ([A],[B],[C],[E],[F],[G],[H]) VALUES (:p0,:p1,:p2,:p0,:p1,:p1,:p2)";
    auto read = [](const std::string& path) {
        TZConnection conn;
        TZQuery q;
        OpenHarrowTable(conn, q, path);
        std::vector<std::string> rows;
        for (; !q.Eof(); q.Next()) {
            std::string row;
            for (int i = 0; i < q.FieldCount(); ++i)
                row += Whole(q.Fields(i).Value()) + "|";
            rows.push_back(row);
        }
        return rows;
    };
    auto write = [&](const std::string& path, std::size_t first, std::size_t last, bool between) {
        EXPECT_NO_THROW(CreateEmptyHarrowMap(path));
        AdoWriteSession session(path);
        session.ExecuteDirect(create);
        session.ExecuteDirect("CREATE TABLE Other ([X] VARCHAR(100),[Y] MEMO)");
        auto insert = session.Prepare(insertSql, {"p0", "p1", "p2"});
        auto other = session.Prepare("INSERT INTO Other ([X],[Y]) VALUES (:p0,:p1)", {"p0", "p1"});
        std::vector<TParam> params{TParam(":p0"), TParam(":p1"), TParam(":p2")};
        std::vector<Variant> kept(3);
        std::vector<std::string> outcomes;
        const auto rows = BindingRows();
        for (std::size_t r = first; r < last; ++r) {
            for (std::size_t i = 0; i < 3; ++i) {
                kept[i] = rows[r][i].value;
                params[i].ReferTo(kept[i], rows[r][i].given != Given::StandIn);
            }
            try {
                insert->Execute(params);
                outcomes.push_back("stored");
            } catch (const EDatabaseError& e) {
                outcomes.push_back(e.what());
            }
            if (between) {
                std::vector<TParam> o{TParam(":p0"), TParam(":p1")};
                o[0].SetValue(Variant::FromString(std::string(90, 'o')));
                o[1].SetValue(Variant::FromString(std::string(2000, 'y')));
                other->Execute(o);
            }
        }
        session.Finish();
        return outcomes;
    };
    const std::size_t count = BindingRows().size();
    std::vector<std::string> aloneRows, aloneOutcomes;
    for (std::size_t r = 0; r < count; ++r) {
        const std::string path = dir.File("alone" + std::to_string(r) + ".mdb");
        for (const std::string& o : write(path, r, r + 1, false))
            aloneOutcomes.push_back(o);
        for (const std::string& row : read(path))
            aloneRows.push_back(row);
    }
    const std::string together = dir.File("together.mdb");
    EXPECT_EQ(write(together, 0, count, true), aloneOutcomes);
    EXPECT_EQ(read(together), aloneRows);
    EXPECT_GT(aloneRows.size(), count / 3);
}

}  // namespace
