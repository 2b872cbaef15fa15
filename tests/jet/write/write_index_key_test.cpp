// Index keys under the General (legacy) sort order, checked against keys
// Access itself wrote: the worked examples measured on Access files, and every
// index of the Access-made fixtures re-derived from their rows by the checker.

#include <gtest/gtest.h>

#include <string>

#include "jet/check/Checker.h"
#include "jet/write/DatabaseWriter.h"
#include "jet/format/IndexKey.h"
#include "jet/format/TextEncode.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

namespace {

using namespace jet;
using namespace jet::write;
using namespace jet::check;

std::string Hex(const Bytes& b)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (unsigned char c : b) {
        if (!s.empty())
            s += ' ';
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

std::string Key(JetType type, const StoredValue& v, bool ascending = true)
{
    Bytes key;
    EXPECT_NO_THROW(AppendKeyColumn(key, type, v, ascending));
    return Hex(key);
}

StoredValue Int(std::int64_t i)
{
    StoredValue v;
    v.null = false;
    v.i = i;
    return v;
}
StoredValue Real(double d)
{
    StoredValue v;
    v.null = false;
    v.d = d;
    return v;
}
StoredValue Str(const std::string& utf8)
{
    StoredValue v;
    v.null = false;
    v.text = Utf8ToUtf16(utf8);
    return v;
}

TEST(WriteIndexKey, MatchesTheKeysAccessWrites)
{
    struct Case {
        JetType type;
        StoredValue value;
        bool ascending;
        const char* key;
    } cases[] = {
        {JetType::Long, Int(1), true, "7f 80 00 00 01"},
        {JetType::Long, Int(-1), true, "7f 7f ff ff ff"},
        {JetType::Long, Int(1), false, "80 7f ff ff fe"},
        {JetType::Long, StoredValue{}, true, "00"},
        {JetType::Long, StoredValue{}, false, "ff"},
        {JetType::Double, Real(1.5), true, "7f bf f8 00 00 00 00 00 00"},
        {JetType::Double, Real(-1.5), true, "7f 40 07 ff ff ff ff ff ff"},
        {JetType::Text, Str("Room"), true, "7f 69 64 64 60 01 00"},
        {JetType::Text, Str("ROOM"), true, "7f 69 64 64 60 01 00"},
        {JetType::Text, Str(""), true, "7f 01 00"},
        {JetType::Text, Str("x  "), true, "7f 75 01 00"},
        {JetType::Text, Str("Café"), true, "7f 4d 4a 53 51 01 02 02 02 0e 00"},
        {JetType::Text, Str("O'Brien"), true, "7f 64 4c 69 59 51 62 01 01 01 01 80 0b 06 80 00"},
        {JetType::Text, Str("abc"), false, "80 b5 b3 b2 fe ff 00"},
        {JetType::Text, Str("Databases"), true, "7f 4f 4a 6d 4a 4c 4a 6b 51 6b 01 00"},
        // A German Northwind product: the sharp s counts twice in the hyphens' offsets.
        {JetType::Text, Str("NuNuCa Nuß-Nougat-Creme"), true,
         "7f 62 6f 62 6f 4d 4a 07 62 6f 6b 6b 62 64 6f 55 4a 6d 4d 69 51 60 51 01 01 01 01 "
         "80 33 06 82 80 4b 06 82 00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Key(c.type, c.value, c.ascending), c.key) << c.key;
}

StoredValue Dec(bool negative, Uint128 magnitude)
{
    StoredValue v;
    v.null = false;
    v.b = negative;
    v.decimal = magnitude;
    return v;
}

// Decimal keys: no Access-written index holds one among the fixtures, so the
// bytes follow Jackcess' legacy (Jet 4) numeric codes, and ascending keys must
// sort as the numbers do.
TEST(WriteIndexKey, DecimalKeysSortAsTheirNumbers)
{
    const Uint128 big = (Uint128(1) << 64) + 2;  // a magnitude beyond 64 bits
    struct Case {
        StoredValue value;
        bool ascending;
        const char* key;
    } cases[] = {
        {Dec(false, 5), true, "7f ff 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 05"},
        {Dec(true, 5), true, "7f 00 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff fa"},
        {Dec(false, big), true, "7f ff 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 02"},
        // Descending, Jet 4 inverts the magnitude of positives only.
        {Dec(false, 5), false, "80 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff fa"},
        {Dec(true, 5), false, "80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Key(JetType::Decimal, c.value, c.ascending), c.key) << c.key;

    const StoredValue ascendingValues[] = {Dec(true, big), Dec(true, 7),  Dec(true, 1),   Dec(false, 0),
                                           Dec(false, 1),  Dec(false, 7), Dec(false, big)};
    for (std::size_t i = 1; i < std::size(ascendingValues); ++i)
        EXPECT_LT(Key(JetType::Decimal, ascendingValues[i - 1]), Key(JetType::Decimal, ascendingValues[i]))
            << i;
}

// Large Number keys are Currency's: the index Access wrote on the Large Number
// column of mdb-reader's bigint.accdb is re-derived, and matches.
TEST(WriteIndexKey, LargeNumberKeysMatchTheIndexAccessWrote)
{
    CheckOptions lenient;
    lenient.strict = false;
    const CheckResult r = CheckDatabase(qmtest::Fixture("mdb-reader__bigint.accdb"), lenient);
    for (const std::string& p : r.problems)
        ADD_FAILURE() << p;
    for (const std::string& note : r.notes)
        EXPECT_EQ(note.find("index Numeric"), std::string::npos) << note;
    EXPECT_EQ(Key(JetType::BigInt, Int(42)), "7f 80 00 00 00 00 00 00 2a");
    EXPECT_EQ(Key(JetType::BigInt, Int(-2)), "7f 7f ff ff ff ff ff ff fe");
}

// A character outside the Basic Multilingual Plane is two UTF-16 units; each
// unit, paired or not, has two computed primary bytes and the extra byte 3F.
TEST(WriteIndexKey, SurrogateUnitsHaveKeysAsAccessWritesThem)
{
    auto units = [](std::u16string text) {
        StoredValue v;
        v.null = false;
        v.text = std::move(text);
        return Key(JetType::Text, v);
    };
    struct Case {
        std::u16string text;
        const char* key;
    } cases[] = {
        // U+1F37A (D83C DF7A) after seven characters: seven 02 fillers in the extra part.
        {u"Tavern \U0001F37A", "7f 6d 4a 71 51 69 62 07 b0 3e b8 7a 01 02 02 02 02 02 02 02 3f 3f 00"},
        // A low unit's weight depends on its place in its block of 1024.
        {u"\U00010000", "7f b0 02 b4 f8 01 3f 3f 00"},               // D800 DC00: first run of 8
        {u"\U00010008", "7f b0 02 b5 02 01 3f 3f 00"},               // DC08: second run (254 units)
        {u"\U0001F600", "7f b0 3f b6 fc 01 3f 3f 00"},               // D83D DE00: fourth run
        {u"\U0001F300", "7f b0 3e b7 fe 01 3f 3f 00"},               // D83C DF00: last run
        {u"\U0010FFFF", "7f b4 01 b8 ff 01 3f 3f 00"},               // DBFF DFFF
        {std::u16string(1, char16_t(0xDC00)), "7f b4 f8 01 3f 00"},  // an unpaired unit
    };
    for (const Case& c : cases)
        EXPECT_EQ(units(c.text), c.key) << c.key;
}

// A Harrow map of ours holding a German Northwind product in an indexed
// column stores the entry Access would: the hyphens' offsets count the sharp
// s twice.
TEST(WriteIndexKey, AMapStoresTheSharpSEntryAsAccessDoes)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("products.mdb");
    std::unique_ptr<DatabaseWriter> db;
    ASSERT_NO_THROW(DatabaseWriter::Create(path, &db));
    NewColumn id, name;
    id.name = "ProductId";
    id.type = JetType::Long;
    name.name = "ProductName";
    name.type = JetType::Text;
    name.textLength = 40;
    ASSERT_NO_THROW(db->CreateTable(NewTable{"Products", {id, name}}));
    ASSERT_NO_THROW(
        db->CreateIndex("Products", NewIndex{"ProductName", {{"ProductName", true}}, false, false}));
    ASSERT_NO_THROW(db->Insert("Products", {Value::Int(25), Value::Text("NuNuCa Nuß-Nougat-Creme")}));
    ASSERT_NO_THROW(db->Close());

    const std::string file = qmtest::ReadFile(path);
    const std::string accessKey(
        "\x7f\x62\x6f\x62\x6f\x4d\x4a\x07\x62\x6f\x6b\x6b\x62\x64\x6f\x55\x4a\x6d\x4d\x69"
        "\x51\x60\x51\x01\x01\x01\x01\x80\x33\x06\x82\x80\x4b\x06\x82\x00",
        36);
    EXPECT_NE(file.find(accessKey), std::string::npos);
    const CheckResult check = CheckDatabase(path);
    EXPECT_TRUE(check.ok()) << (check.problems.empty() ? "" : check.problems[0]);
}

// Every index of these Access-written files is re-derived from the rows with
// our key encoder and compared entry by entry (text, Long, Integer, Date/Time,
// multi-column, unique, ignore-nulls, descending; text keys holding Latin-1,
// Finnish, Cyrillic, Greek, Chinese and Japanese kana and kanji).
TEST(WriteIndexKey, ReproducesEveryIndexOfAccessWrittenFiles)
{
    const char* files[] = {"jackcess__adox_jet4.mdb",
                           "jackcess__test2V2003.mdb",
                           "jackcess__testIndexPropertiesV2003.mdb",
                           "jackcess__delColTestV2003.mdb",
                           "jackcess__overflowTestV2000.mdb",
                           "jackcess__fixedNumericTestV2003.mdb",
                           "format-corpus__reviews.mdb",
                           "database-js-adodb__test.mdb",
                           "meza__test.mdb",
                           "ucanaccess__weirdObjectNames.mdb",
                           "ucanaccess__linked.mdb",
                           "jackcess__testUnicodeCompV2003.mdb",
                           "node-adodb__node-adodb.mdb"};
    CheckOptions lenient;
    lenient.strict = false;
    std::size_t derived = 0;
    for (const char* f : files) {
        const CheckResult r = CheckDatabase(qmtest::Fixture(f), lenient);
        for (const std::string& p : r.problems)
            ADD_FAILURE() << f << ": " << p;
        EXPECT_GT(r.derivedEntries, 0u) << f;
        derived += r.derivedEntries;
    }
    EXPECT_GT(derived, 2000u);
}

}  // namespace
