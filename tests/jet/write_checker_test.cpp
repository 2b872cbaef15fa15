// The checker must notice the faults that make a file corrupt to Access even
// though lenient readers still read it.  Each case damages one thing in a
// freshly written, consistent file.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "jet/check/Checker.h"
#include "jet/write/DatabaseWriter.h"
#include "support/TempDir.h"

namespace {

using namespace jet::write;
using namespace jet::check;
constexpr std::size_t kPage = 4096;

std::uint32_t U32(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | static_cast<unsigned char>(b[at + k]);
    return v;
}

// Writes a small file: table T (Id Long primary key, Name Text indexed, Memo),
// 600 rows so that the Name index has several leaves.
std::string WriteSample(const qmtest::TempDir& dir)
{
    const std::string path = dir.File("sample.mdb");
    std::unique_ptr<DatabaseWriter> db;
    EXPECT_TRUE(DatabaseWriter::Create(path, &db).ok());
    NewColumn id, name, memo;
    id.name = "Id";
    id.type = JetType::Long;
    name.name = "Name";
    name.type = JetType::Text;
    name.textLength = 100;
    memo.name = "Notes";
    memo.type = JetType::Memo;
    EXPECT_TRUE(db->CreateTable(NewTable{"T", {id, name, memo}}).ok());
    EXPECT_TRUE(db->CreateIndex("T", NewIndex{kPrimaryKeyName, {{"Id", true}}, true, false}).ok());
    EXPECT_TRUE(db->CreateIndex("T", NewIndex{"Name", {{"Name", true}}, false, false}).ok());
    for (int i = 0; i < 600; ++i)
        EXPECT_TRUE(
            db->Insert("T", {Value::Int(i),
                             Value::Text("name " + std::to_string(i * 37 % 600) + std::string(40, 'x')),
                             Value::Text(std::string(i == 5 ? 9000 : 10, 'n'))})
                .ok());
    EXPECT_TRUE(db->Close().ok());
    return path;
}

// First page of `type` owned by table T (its TDEF is page 16).
std::size_t FindPage(const std::string& file, char type, std::uint32_t owner, int nth = 0)
{
    for (std::size_t p = 16; p < file.size() / kPage; ++p)
        if (file[p * kPage] == type && U32(file, p * kPage + 4) == owner && nth-- == 0)
            return p;
    return 0;
}

TEST(WriteChecker, FindsEachKindOfDamage)
{
    qmtest::TempDir dir;
    const std::string path = WriteSample(dir);
    const std::string good = qmtest::ReadFile(path);
    ASSERT_TRUE(CheckDatabase(path).ok());
    const std::uint32_t table = 16;

    struct Damage {
        const char* name;
        std::function<void(std::string&)> apply;
        const char* expected;  // part of the problem text
    } damages[] = {
        {"row count", [&](std::string& f) { f[table * kPage + 16] ^= 1; }, "rows"},
        {"swap two leaf entries' row bytes",
         [&](std::string& f) {
             const std::size_t leaf = FindPage(f, 0x04, table, 1);
             f[leaf * kPage + 480 + 8] ^= 0x01;  // first entry of a leaf of an index: key byte changed
         },
         "index"},
        {"page in use listed free",
         [&](std::string& f) {
             const std::size_t data = FindPage(f, 0x01, table);
             const std::size_t row0 = kPage + static_cast<unsigned char>(f[kPage + 14]) +
                                      (static_cast<unsigned char>(f[kPage + 15]) << 8);
             f[row0 + 5 + data / 8] |= static_cast<char>(1 << (data % 8));
         },
         "as free"},
        {"page past the end not free",
         [&](std::string& f) {
             const std::size_t row0 = kPage + static_cast<unsigned char>(f[kPage + 14]) +
                                      (static_cast<unsigned char>(f[kPage + 15]) << 8);
             const std::size_t past = f.size() / kPage + 3;
             f[row0 + 5 + past / 8] &= static_cast<char>(~(1 << (past % 8)));
         },
         "past the end"},
        {"broken leaf link",
         [&](std::string& f) {
             const std::size_t leaf = FindPage(f, 0x04, table, 1);
             f[leaf * kPage + 16] ^= 0x01;
         },
         "links"},
        {"long-value chain cut",
         [&](std::string& f) {
             for (std::size_t p = 16; p < f.size() / kPage; ++p)
                 if (f.compare(p * kPage + 4, 4, "LVAL") == 0 && f[p * kPage + 12] == 1 &&
                     f[p * kPage + 14] == 0x14 &&
                     f[p * kPage + 15] == 0x00) {    // a full chain row at offset 20
                     f[p * kPage + 20 + 1] ^= 0x7F;  // the page of its next-row pointer
                     return;
                 }
         },
         "long value"},
        {"distinct-key counter", [&](std::string& f) { f[table * kPage + 63 + 4] ^= 0x02; }, "distinct"},
    };
    for (const Damage& d : damages) {
        std::string bad = good;
        d.apply(bad);
        ASSERT_TRUE(bad != good) << d.name << ": nothing damaged";
        const std::string damaged = dir.File(std::string("damaged.mdb"));
        qmtest::WriteFile(damaged, bad);
        const CheckResult r = CheckDatabase(damaged);
        ASSERT_FALSE(r.ok()) << d.name;
        bool found = false;
        for (const std::string& p : r.problems)
            found = found || p.find(d.expected) != std::string::npos;
        EXPECT_TRUE(found) << d.name << ": " << r.problems.front();
    }
}

}  // namespace
