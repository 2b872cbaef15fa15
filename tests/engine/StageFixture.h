#pragma once
// Shared by the stage tests: small Tessel maps built with the SQLite C API,
// raw reads of a converted map, and the log entries of a run captured
// through the log kit's file target.

#include "engine/DBConvert.h"
#include "log/Log.h"

#include "RunRecorder.h"
#include "support/LogFields.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace stagetest {

// Runs statements on an SQLite file (created when missing); fails the test
// on the first error.
inline void RunSql(const std::string& file, const std::vector<std::string>& statements)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    for (const std::string& sql : statements) {
        char* error = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        std::string message = error ? error : "";
        sqlite3_free(error);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << message;
    }
    sqlite3_close(db);
}

// One stored value, read raw: its storage class and its bytes.
struct Stored {
    int storage = SQLITE_NULL;
    std::string text;  // sqlite3_column_text / blob bytes
    double real = 0;
    long long integer = 0;
};

// Every row of a query on an SQLite file, values read raw.
inline std::vector<std::vector<Stored>> Query(const std::string& file, const std::string& sql)
{
    std::vector<std::vector<Stored>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file;
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::vector<Stored> row;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            Stored v;
            v.storage = sqlite3_column_type(s, i);
            if (v.storage == SQLITE_BLOB) {
                auto p = static_cast<const char*>(sqlite3_column_blob(s, i));
                v.text.assign(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
            } else if (v.storage != SQLITE_NULL) {
                auto p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                v.text.assign(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
            }
            v.real = sqlite3_column_double(s, i);
            v.integer = sqlite3_column_int64(s, i);
            row.push_back(v);
        }
        rows.push_back(row);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

// The first column of every row, as text.
inline std::vector<std::string> Texts(const std::string& file, const std::string& sql)
{
    std::vector<std::string> out;
    for (const auto& row : Query(file, sql))
        out.push_back(row.at(0).text);
    return out;
}

// The CREATE statement the destination keeps for a table or index.
inline std::string SchemaSql(const std::string& file, const std::string& name)
{
    std::string quoted = "'";
    for (char c : name)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    quoted += "'";
    auto rows = Query(file, "SELECT sql FROM sqlite_master WHERE name = " + quoted);
    return rows.empty() ? std::string() : rows[0].at(0).text;
}

struct LogEntry {
    std::string kind, title, text;
};

// A test with a scratch folder, the log kit writing to a file in it, and
// an observer for its runs.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SiKit().SetTarget(qmlog::TLogTarget::File(dir.File("run.log")));
        SiEnable(true);
        ClearHooks();
    }
    void TearDown() override
    {
        SiEnable(false);
        SiKit().SetTarget(qmlog::TLogTarget::None());
        ClearHooks();
    }
    // A fresh observer: no hooks, nothing recorded.
    void ClearHooks() { run = enginetest::RunRecorder(); }

    std::string File(const std::string& name) const { return dir.File(name); }

    // Tessel to Tessel conversion of src.dbm into dst.dbm.
    bool Convert()
    {
        return run.Convert(File("src.dbm"), File("dst.dbm"), kTesselFormat, kTesselFormat, false);
    }

    std::vector<LogEntry> Log() const
    {
        std::vector<LogEntry> entries;
        std::string data = qmtest::ReadFile(dir.File("run.log"));
        std::size_t start = 0;
        while (start < data.size()) {
            std::size_t end = data.find('\n', start);
            if (end == std::string::npos)
                break;
            std::vector<std::string> fields = qmtest::SplitLogLine(data.substr(start, end - start));
            if (fields.size() == 6)
                entries.push_back(
                    {fields[3], qmtest::UnescapeLogField(fields[4]), qmtest::UnescapeLogField(fields[5])});
            start = end + 1;
        }
        return entries;
    }

    // The texts of the SQL entries with this title, in order.
    std::vector<std::string> LoggedSql(const std::string& title) const
    {
        std::vector<std::string> out;
        for (const LogEntry& e : Log())
            if (e.kind == "SQL" && e.title == title)
                out.push_back(e.text);
        return out;
    }

    qmtest::TempDir dir;
    enginetest::RunRecorder run;
};

}  // namespace stagetest
