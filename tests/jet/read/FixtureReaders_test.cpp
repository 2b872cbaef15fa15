// Every fixture file read by our Jet library and compared, table by table and
// cell by cell, with two readers nobody here wrote: mdbtools (mdb-tables,
// mdb-count, mdb-export, mdb-prop) and the npm package mdb-reader.
//
// Where a reader is known to be wrong the test says so and checks the value
// against the other reader:
//   * mdbtools prints every date before 1900 as "1900-01-00 00:00:00"
//     (meza__test.mdb holds dates from the 1590s on);
//   * mdbtools prints a zero-length (not NULL) Binary or Text value as NULL
//     (binIdxTestV2010.accdb, row ID 201; mdb-reader gives the empty value);
//   * both readers list a row that an update moved to another page (an
//     overflow row) where its bytes now lie; we list it at its home slot, the
//     slot that index entries and row ids name, as the Jet format describes.
//     So row order differs in the files with overflow rows, and only
//     there; every row must still match exactly one of theirs;
//   * both readers read the password-protected file; we refuse it, as the
//     engine would ask for a password we do not have;
//   * neither reader decodes calculated columns (ACE 14+): both give the
//     stored bytes behind the value's header, typed by the storage, not by
//     the column's result type.  Those cells, and mdbtools' cells of the
//     ACE 16+ kinds (Large Number, Date/Time Extended), which it does not
//     read at all, are checked in AceColumnKinds_test.cpp instead;
//   * mdb-reader reads a date before 1899-12-30 that has a time of day as if
//     the stored number counted on as one (-1.25 as 1899-12-28 18:00, not
//     1899-12-29 06:00; extDateTestV2019.accdb), where the Date/Time
//     Extended value beside it in that file agrees with us;
//   * mdb-reader writes a Date/Time Extended value as
//     "YYYY.MM.DD HH:MM:SS.fffffffff"; we compare it in our form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "jet/ReaderTools.h"
#include "support/Fixtures.h"
#include "jet/read/Database.h"

using jettest::kNullMark;

namespace {

std::string BaseName(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

bool IsPasswordFixture(const std::string& path)
{
    return BaseName(path).find("with-password") != std::string::npos;
}

// Seconds-precision text of a Jet date, as mdb-export prints it.
std::string DateToSeconds(double d)
{
    jet::DateTimeParts p = jet::SplitDateTime(d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
    return buf;
}

std::string DateToMillis(double d)
{
    jet::DateTimeParts p = jet::SplitDateTime(d);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second, p.millisecond);
    return buf;
}

// mdb-reader's text of a Date/Time Extended value in our form: dashes in the
// date, the fraction without trailing zeros.
std::string ReaderExtendedDate(std::string text)
{
    for (size_t i = 0; i < 10 && i < text.size(); ++i)
        if (text[i] == '.')
            text[i] = '-';
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

bool NearlyEqual(double a, const std::string& text, double relative)
{
    char* end = nullptr;
    double b = std::strtod(text.c_str(), &end);
    if (end == text.c_str())
        return false;
    return std::fabs(a - b) <= relative * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// Compares one of our cells with another reader's text.  `why` receives a
// description of a mismatch.  `mdbtools` selects that reader's conventions.
bool SameCell(const jet::Column& col, const jet::Value& v, const std::string& theirs, bool mdbtools,
              std::string& why)
{
    using K = jet::Value::Kind;
    std::string ours;
    bool ok = true;
    if (v.IsNull()) {
        ok = theirs == std::string(1, kNullMark);
        ours = "NULL";
    } else if (theirs == std::string(1, kNullMark)) {
        ok = false;
        ours = jet::ValueToText(v);
    } else {
        switch (v.kind) {
        case K::Int:
            ours = std::to_string(v.integer);
            ok = ours == theirs;
            break;
        case K::Bool:
            ours = v.integer ? "1" : "0";
            ok = ours == theirs;
            break;
        case K::Currency:
            ours = jet::FormatCurrency(v.integer);
            ok = ours == theirs;
            break;
        case K::Double:
            ours = jet::ValueToText(v);
            ok = NearlyEqual(v.real, theirs, col.type == jet::JetType::Single ? 1e-6 : 1e-12);
            break;
        case K::Decimal:
            ours = v.text;
            ok = NearlyEqual(std::strtod(v.text.c_str(), nullptr), theirs, 1e-15);
            break;
        case K::DateTime:
            if (col.type == jet::JetType::ExtDateTime) {
                ours = v.text;
                ok = ours == ReaderExtendedDate(theirs);
                break;
            }
            ours = mdbtools ? DateToSeconds(v.real) : DateToMillis(v.real);
            ok = ours == theirs;
            if (!ok && !mdbtools && v.real < 0 && v.real != std::floor(v.real)) {
                // mdb-reader's reading of old dates with a time of day (see the top).
                double whole = std::floor(v.real);
                ok = DateToMillis(whole - (v.real - whole)) == theirs;
            }
            break;
        case K::Bytes:
            ours = jet::ValueToText(v);
            ok = ours == theirs;
            break;
        default:
            ours = v.text;
            ok = ours == theirs;
            break;
        }
    }
    if (!ok)
        why = "column '" + col.name + "': ours [" + ours + "], theirs [" + theirs.substr(0, 200) + "]";
    return ok;
}

// Files whose tables hold overflow rows (rows moved by updates).
bool HasOverflowRows(const std::string& file)
{
    std::string base = BaseName(file);
    return base == "jackcess__overflowTestV2000.mdb" || base == "format-corpus__reviews.mdb" ||
           base == "jackcess__extDateTestV2019.accdb";
}

using Row = std::vector<jet::Value>;
using TheirRow = std::vector<std::string>;

std::vector<Row> ReadAll(const jet::Table& table)
{
    std::vector<Row> rows;
    auto cursor = table.Scan();
    while (cursor->Next()) {
        Row r(table.Columns().size());
        for (size_t c = 0; c < r.size(); ++c)
            r[c] = cursor->Get(c);
        rows.push_back(std::move(r));
    }
    return rows;
}

bool SameRow(const std::vector<jet::Column>& cols, const Row& ours, const TheirRow& theirs, bool mdbtools,
             std::string& why)
{
    if (theirs.size() != ours.size()) {
        why = "their row has " + std::to_string(theirs.size()) + " fields";
        return false;
    }
    for (size_t c = 0; c < ours.size(); ++c) {
        const jet::Value& v = ours[c];
        if (cols[c].calculated)
            continue;  // neither reader decodes them (see the top of this file)
        if (mdbtools) {
            if (cols[c].type == jet::JetType::BigInt || cols[c].type == jet::JetType::ExtDateTime)
                continue;
            // Known mdbtools faults (see the top of this file).
            if (v.kind == jet::Value::Kind::DateTime && jet::SplitDateTime(v.real).year < 1900) {
                if (theirs[c] != "1900-01-00 00:00:00") {
                    why = "column '" + cols[c].name + "': mdbtools no longer prints old dates as 1900-01-00";
                    return false;
                }
                continue;
            }
            if ((v.kind == jet::Value::Kind::Bytes || v.kind == jet::Value::Kind::Text) && v.text.empty() &&
                theirs[c] == std::string(1, kNullMark))
                continue;
        }
        if (!SameCell(cols[c], v, theirs[c], mdbtools, why))
            return false;
    }
    return true;
}

// Matches our rows with theirs: in order where they agree, otherwise with any
// row of theirs not matched yet.  Returns the number of rows found out of
// order; fails the test for rows that match none of theirs.
int CompareRows(const std::vector<jet::Column>& cols, const std::vector<Row>& ours,
                const std::vector<TheirRow>& theirs, bool mdbtools)
{
    EXPECT_EQ(ours.size(), theirs.size());
    std::vector<bool> used(theirs.size(), false);
    int moved = 0, missing = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        std::string why;
        if (i < theirs.size() && SameRow(cols, ours[i], theirs[i], mdbtools, why)) {
            used[i] = true;
            continue;
        }
        bool found = false;
        for (size_t j = 0; j < theirs.size() && !found; ++j) {
            std::string ignored;
            if (!used[j] && SameRow(cols, ours[i], theirs[j], mdbtools, ignored))
                used[j] = found = true;
        }
        if (found) {
            ++moved;
        } else if (++missing <= 5) {
            ADD_FAILURE() << "our row " << i << " matches none of theirs; against their row " << i << ": "
                          << why;
        }
    }
    return moved;
}

// mdb-reader's name for each Jet type code.
const char* ReaderTypeName(uint8_t type)
{
    switch (type) {
    case 0x01:
        return "boolean";
    case 0x02:
        return "byte";
    case 0x03:
        return "integer";
    case 0x04:
        return "long";
    case 0x05:
        return "currency";
    case 0x06:
        return "float";
    case 0x07:
        return "double";
    case 0x08:
        return "datetime";
    case 0x09:
        return "binary";
    case 0x0A:
        return "text";
    case 0x0B:
        return "ole";
    case 0x0C:
        return "memo";
    case 0x0F:
        return "repid";
    case 0x10:
        return "numeric";
    case 0x12:
        return "complex";
    case 0x13:
        return "bigint";
    case 0x14:
        return "datetimextended";
    default:
        return "?";
    }
}

TEST(FixtureFiles, PasswordProtectedFileIsRefusedWithAClearMessage)
{
    std::string file = qmtest::Fixture("mdb-reader__V2000_with-password.mdb");
    try {
        jet::Database::Open(file);
        FAIL() << "a password-protected file was opened";
    } catch (const jet::Error& e) {
        EXPECT_NE(std::string(e.what()).find("password"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("V2000_with-password.mdb"), std::string::npos) << e.what();
    }
}

// Table list, row counts and every cell against mdbtools.
TEST(FixtureFiles, EveryTableMatchesMdbtools)
{
    for (const std::string& file : qmtest::FixtureFiles()) {
        if (IsPasswordFixture(file))
            continue;
        SCOPED_TRACE(BaseName(file));
        std::unique_ptr<jet::Database> db;
        ASSERT_NO_THROW(db = jet::Database::Open(file));
        EXPECT_EQ(db->TableNames(), jettest::MdbTables(file));
        for (const std::string& name : db->TableNames()) {
            SCOPED_TRACE("table " + name);
            auto table = db->OpenTable(name);
            jettest::Export exp = jettest::MdbExport(file, name);
            long theirCount = jettest::MdbCount(file, name);
            EXPECT_EQ(long(table->RowCount()), theirCount);

            // mdb-export lists columns in column-number order, as we do.
            std::vector<std::string> ours;
            for (const jet::Column& c : table->Columns())
                ours.push_back(c.name);
            ASSERT_EQ(ours, exp.header);

            // The stored count is a hint Access can leave stale
            // (calcFieldTestV2010.accdb): the rows are what a scan finds.
            std::vector<Row> rows = ReadAll(*table);
            EXPECT_EQ(rows.size(), exp.rows.size());
            int moved = CompareRows(table->Columns(), rows, exp.rows, true);
            if (!HasOverflowRows(file)) {
                EXPECT_EQ(moved, 0) << "rows out of mdb-export's order";
            }
        }
    }
}

// Every cell again, against mdb-reader (which reads old dates right, and
// also gives the column types).
TEST(FixtureFiles, EveryTableMatchesMdbReader)
{
    for (const std::string& file : qmtest::FixtureFiles()) {
        if (IsPasswordFixture(file))
            continue;
        SCOPED_TRACE(BaseName(file));
        auto db = jet::Database::Open(file);
        std::vector<jettest::ReaderTable> tables = jettest::MdbReader(file);
        std::vector<std::string> theirNames;
        for (const auto& t : tables)
            theirNames.push_back(t.name);
        ASSERT_EQ(db->TableNames(), theirNames);
        for (const jettest::ReaderTable& t : tables) {
            SCOPED_TRACE("table " + t.name);
            auto table = db->OpenTable(t.name);
            EXPECT_EQ(long(table->RowCount()), t.rowCount);
            ASSERT_EQ(table->Columns().size(), t.columns.size());
            // mdb-reader gives columns in its own order; match them by name.
            std::vector<size_t> ourIndex;
            for (const auto& [name, type] : t.columns) {
                int i = table->FindColumn(name);
                ASSERT_GE(i, 0) << name;
                const jet::Column& column = table->Columns()[size_t(i)];
                if (!column.calculated) {
                    EXPECT_EQ(ReaderTypeName(uint8_t(column.type)), type) << name;
                }
                ourIndex.push_back(size_t(i));
            }
            // Their rows in our column order.
            std::vector<TheirRow> theirs;
            for (const TheirRow& r : t.rows) {
                TheirRow reordered(ourIndex.size());
                for (size_t k = 0; k < ourIndex.size() && k < r.size(); ++k)
                    reordered[ourIndex[k]] = r[k];
                theirs.push_back(std::move(reordered));
            }
            std::vector<Row> rows = ReadAll(*table);
            int moved = CompareRows(table->Columns(), rows, theirs, false);
            if (!HasOverflowRows(file)) {
                EXPECT_EQ(moved, 0) << "rows out of mdb-reader's order";
            }
        }
    }
}

// DefaultValue and Required against mdb-prop, for every column it lists.
TEST(FixtureFiles, ColumnPropertiesMatchMdbProp)
{
    int defaultsSeen = 0, requiredSeen = 0;
    for (const std::string& file : qmtest::FixtureFiles()) {
        if (IsPasswordFixture(file))
            continue;
        SCOPED_TRACE(BaseName(file));
        auto db = jet::Database::Open(file);
        for (const std::string& name : db->TableNames()) {
            auto table = db->OpenTable(name);
            std::map<std::string, std::map<std::string, std::string>> props;
            for (const auto& cp : jettest::MdbProp(file, name))
                for (const auto& [k, v] : cp.props)
                    props[cp.column][k] = v;
            for (const jet::Column& c : table->Columns()) {
                SCOPED_TRACE(name + "." + c.name);
                auto it = props.find(c.name);
                if (it == props.end())
                    continue;  // mdb-prop skips some columns
                auto def = it->second.find("DefaultValue");
                if (def == it->second.end()) {
                    EXPECT_FALSE(c.defaultValue.has_value());
                } else {
                    ++defaultsSeen;
                    EXPECT_EQ(c.defaultValue.value_or("<none>"), def->second);
                }
                auto req = it->second.find("Required");
                bool theirRequired = req != it->second.end() && req->second == "yes";
                requiredSeen += theirRequired;
                EXPECT_EQ(c.required, theirRequired);
            }
        }
    }
    EXPECT_GT(defaultsSeen, 10);
    EXPECT_GT(requiredSeen, 3);
}

}  // namespace
