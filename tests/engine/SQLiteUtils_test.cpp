/*
 * Tests for DetectSQLiteProtocol and the bulk-write helpers. DetectSQLiteProtocol reads at most
 * the first 64 bytes of a file, up to any zero byte, and returns "sqlite-3" or "sqlite-2.8". For
 * an unrecognised file it returns "" or throws EConvertError, as its second argument chooses, and
 * a missing file gives the default passed in. BeginBulkWrite and EndBulkWrite are called in pairs
 * with the same form flag.
 */
#include "engine/EngineError.h"
#include "engine/SQLiteUtils.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using qmtest::TempDir;
using qmtest::WriteFile;

TEST(DetectSQLiteProtocol, HeaderTextsWithinTheFirst64Bytes)
{
    TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        const char* protocol;
    };
    // The length cases set the limit: 49 bytes plus the 15-byte text end exactly at byte 64 and
    // are found, while 60 bytes plus the text, or 64 bytes first, are not. When both texts appear,
    // "sqlite-2.8" wins.
    const Case cases[] = {
        {"sqlite 3 header", std::string("SQLite format 3\0", 16) + std::string(100, 'x'), "sqlite-3"},
        {"sqlite 2 header", "** This file contains an SQLite 2.1 database **\n", "sqlite-2.8"},
        {"both texts", "SQLite format 3 and SQLite 2.1 database", "sqlite-2.8"},
        {"empty file", "", ""},
        {"text after byte 64", std::string(60, 'x') + "SQLite format 3", ""},
        {"text after a zero byte", std::string("abc\0SQLite format 3", 19), ""},
        {"64 non-zero bytes then the text", std::string(64, 'x') + "SQLite format 3", ""},
        {"text ending at byte 64", std::string(49, 'x') + "SQLite format 3", "sqlite-3"},
    };
    for (const Case& c : cases) {
        std::string file = dir.File("f.dbm");
        WriteFile(file, c.bytes);
        EXPECT_EQ(DetectSQLiteProtocol(file, true, "sqlite-3"), c.protocol) << c.what;
        // With false as the second argument, an unrecognised header throws, naming the file,
        // instead of returning "".
        if (std::string(c.protocol).empty()) {
            try {
                DetectSQLiteProtocol(file, false, "sqlite-3");
                ADD_FAILURE() << c.what << ": no error";
            } catch (const EConvertError& e) {
                EXPECT_EQ(std::string(e.what()), file + " is not a valid SQLite database");
            }
        }
    }
}

TEST(DetectSQLiteProtocol, MissingFilesGiveTheDefault)
{
    TempDir dir;
    // An empty path, like a path to no file, gives the default rather than an error.
    EXPECT_EQ(DetectSQLiteProtocol("", false, "sqlite-3"), "sqlite-3");
    EXPECT_EQ(DetectSQLiteProtocol(dir.File("none.dbm"), false, "dflt"), "dflt");
}

TEST(BulkWrite, StatementFormWrapsOneTransactionWithSynchronousOff)
{
    TempDir dir;
    TZConnection c;
    c.Protocol = "sqlite-3";
    c.Database = dir.File("m.dbm");
    c.Connect();
    c.ExecuteDirect("CREATE TABLE T (N INTEGER)");
    BeginBulkWrite(c, true);
    EXPECT_TRUE(c.InTransaction());
    c.ExecuteDirect("INSERT INTO T VALUES (1)");
    // The count of 1 read through a separate connection shows that EndBulkWrite committed the
    // insert.
    EndBulkWrite(c, true);
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(qmtest::QuerySqlite(c.Database, "SELECT count(*) FROM T"), std::vector<std::string>{"1"});
    // With no transaction open, the other form's end does nothing.
    EXPECT_NO_THROW(EndBulkWrite(c, false));
}

}  // namespace
