// Index keys past the writer's memory budget go to a scratch file in sorted
// runs and are merged when the indexes are written: the database must come
// out the same as one built in memory, and unique keys must still be refused.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "jet/write/Catalog.h"
#include "jet/check/Checker.h"
#include "jet/write/DatabaseWriter.h"
#include "jet/format/Format.h"
#include "jet/write_test_support.h"
#include "support/TempDir.h"

namespace {

using namespace jet;
using namespace jet::write;
using jet::check::CheckDatabase;
using jet::check::CheckResult;

constexpr int kRows = 20000;

NewColumn Column(const char* name, JetType type)
{
    NewColumn c;
    c.name = name;
    c.type = type;
    return c;
}

// Rows in no key order, a text index with many equal keys, and an index made
// after the rows (it reads them back).  Returns how often keys were spilled.
std::size_t WriteMap(const std::string& path, std::size_t keyMemory, int killAtRow = -1)
{
    std::unique_ptr<DatabaseWriter> db;
    EXPECT_NO_THROW(DatabaseWriter::Create(path, &db));
    if (keyMemory != 0)
        db->SetKeyMemory(keyMemory);
    for (const char* name : {"Rooms", "Exits"}) {
        EXPECT_NO_THROW(db->CreateTable(NewTable{
            name,
            {Column("Id", JetType::Long), Column("Name", JetType::Text), Column("Zone", JetType::Integer)}}));
        EXPECT_NO_THROW(db->CreateIndex(name, NewIndex{kPrimaryKeyName, {{"Id", true}}, true, false}));
        EXPECT_NO_THROW(db->CreateIndex(name, NewIndex{"Name", {{"Name", true}}, false, false}));
    }
    for (int i = 0; i < kRows; ++i) {
        if (i == killAtRow)
            ::raise(SIGKILL);
        const int id = (i * 7919) % kRows + 1;
        for (const char* name : {"Rooms", "Exits"}) {
            EXPECT_NO_THROW(db->Insert(name, {Value::Int(id), Value::Text("Room " + std::to_string(id % 700)),
                                              i % 11 ? Value::Int(i % 300) : Value::Null()}));
        }
    }
    // A key seen long before (and spilled since, with a small budget) is still refused.
    const auto duplicate = jetwritetest::Thrown([&] {
        db->Insert("Rooms", {Value::Int(1), Value::Text("again"), Value::Null()});
    });
    EXPECT_TRUE(duplicate && std::string(duplicate->what()).find("duplicate a key") != std::string::npos)
        << (duplicate ? duplicate->what() : "accepted");
    EXPECT_NO_THROW(db->CreateIndex("Rooms", NewIndex{"Zone", {{"Zone", true}}, false, false}));
    EXPECT_NO_THROW(db->Close());
    return db->keySpills();
}

// Pages that differ between two files; the catalogue's data pages hold the
// tables' creation times and are left out.
std::vector<std::size_t> DifferentPages(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> pages;
    if (a.size() != b.size())
        return {a.size() / kPageSize, b.size() / kPageSize};
    for (std::size_t at = 0; at < a.size(); at += kPageSize) {
        if (a.compare(at, kPageSize, b, at, kPageSize) == 0)
            continue;
        const bool catalogue = static_cast<std::uint8_t>(a[at]) == jet::kPageData &&
                               static_cast<std::uint8_t>(a[at + 4]) == kMSysObjectsPage && a[at + 5] == 0 &&
                               a[at + 6] == 0 && a[at + 7] == 0;
        if (!catalogue)
            pages.push_back(at / kPageSize);
    }
    return pages;
}

TEST(WriteSpill, SpilledIndexesEqualIndexesBuiltInMemory)
{
    qmtest::TempDir dir;
    const std::string inMemory = dir.File("memory.mdb");
    EXPECT_EQ(WriteMap(inMemory, 0), 0u);
    const std::string reference = qmtest::ReadFile(inMemory);
    ASSERT_FALSE(reference.empty());
    const CheckResult check = CheckDatabase(inMemory);
    for (const std::string& p : check.problems)
        ADD_FAILURE() << p;

    // Budgets that give a few runs and many runs (the index made after the rows spills on its own).
    for (std::size_t budget : {std::size_t{400000}, std::size_t{30000}}) {
        const std::string spilled = dir.File("spilled" + std::to_string(budget) + ".mdb");
        EXPECT_GE(WriteMap(spilled, budget), budget < 100000 ? 20u : 2u) << budget;
        EXPECT_EQ(DifferentPages(qmtest::ReadFile(spilled), reference), std::vector<std::size_t>{})
            << "budget " << budget;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

TEST(WriteSpill, AKilledWriterLeavesNoScratchFile)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("killed.mdb");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriteMap(path, 30000, kRows / 2);  // killed with several runs written
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"killed.mdb"});
}

}  // namespace
