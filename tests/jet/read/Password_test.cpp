// Maps protected by a database password: the reader opens them only with
// their password, and the writer protects a new file the way Access does.

#include "support/Fixtures.h"
#include "jet/read/Database.h"
#include "jet/ReaderTools.h"
#include "jet/check/Checker.h"
#include "jet/write/DatabaseWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The fixture's password is "password", as the first case and mdb-reader's decoding below show;
// kUnprotected has none.
const std::string kProtected = qmtest::Fixture("mdb-reader__V2000_with-password.mdb");
const std::string kUnprotected = qmtest::Fixture("jackcess__testV2000.mdb");

// Opens when Open returns; Missing and Wrong come from a caught PasswordError, told apart by its
// Missing(); any other error leaves TryOpen and fails the test.
enum class Outcome { Opens, Missing, Wrong };

// `message` is optional and receives the error text only when a PasswordError is caught, so it
// stays empty for Opens.
Outcome TryOpen(const std::string& file, const std::optional<std::string>& password,
                std::string* message = nullptr)
{
    jet::OpenOptions options;
    options.password = password;
    try {
        jet::Database::Open(file, options);
        return Outcome::Opens;
    } catch (const jet::PasswordError& e) {
        if (message)
            *message = e.what();
        return e.Missing() ? Outcome::Missing : Outcome::Wrong;
    }
}

TEST(Password, AProtectedFileOpensOnlyWithItsPassword)
{
    struct Case {
        std::string file;
        std::optional<std::string> password;
        Outcome expected;
    };
    const Case cases[] = {
        {kProtected, "password", Outcome::Opens},
        {kProtected, std::nullopt, Outcome::Missing},
        {kProtected, "Password", Outcome::Wrong},   // the comparison keeps letter case
        {kProtected, "passwor", Outcome::Wrong},    // a prefix is not enough
        {kProtected, "password1", Outcome::Wrong},  // nor a longer one
        {kProtected, "a password longer than twenty characters", Outcome::Wrong},
        {kUnprotected, std::nullopt, Outcome::Opens},
        {kUnprotected, "anything", Outcome::Opens},  // a file without a password ignores one
    };
    for (const Case& c : cases) {
        std::string message;
        // The leak check below skips passwords of 8 characters or fewer: "passwor" (7) is not
        // checked, while "password1" (9) and "Password" (8, skipped) show the cutoff.
        EXPECT_EQ(TryOpen(c.file, c.password, &message), c.expected)
            << c.file << " " << c.password.value_or("-");
        // "password" itself is a word of the messages.
        if (c.password && !message.empty() && c.password->size() > 8)
            EXPECT_EQ(message.find(*c.password), std::string::npos) << "the message shows the password";
    }
    // As in Facts_test's OpenOptions{936}, the first member is the code page; the second member is
    // the password.
    auto db = jet::Database::Open(kProtected, {0, "password"});
    EXPECT_TRUE(db->HasPassword());
    EXPECT_EQ(db->OpenTable("Table1")->RowCount(), 3u);
}

TEST(Password, AWrittenPasswordIsTheOneAccessAndMdbReaderFind)
{
    qmtest::TempDir dir;
    const std::string file = dir.File("guarded.mdb");
    // UTF-8 for the u-umlaut takes two bytes, so the password is 12 bytes: G, r, two bytes, then
    // "n-7 pass".
    const std::string password = "Gr\xc3\xbc"
                                 "n-7 pass";  // not only ASCII
    {
        std::unique_ptr<jet::write::DatabaseWriter> db;
        ASSERT_NO_THROW(jet::write::DatabaseWriter::Create(file, &db));
        ASSERT_NO_THROW(db->SetPassword(password));
        jet::write::NewTable table{"Rooms", {{"Id"}, {"Name", jet::write::JetType::Text, 40}}};
        ASSERT_NO_THROW(db->CreateTable(table));
        ASSERT_NO_THROW(db->Insert("Rooms", {jet::Value::Int(7), jet::Value::Text("Gate")}));
        ASSERT_NO_THROW(db->Close());
    }
    EXPECT_EQ(TryOpen(file, std::nullopt), Outcome::Missing);
    // Differs from the written password only in the case of "pass", so case is kept for a password
    // that is not only ASCII.
    EXPECT_EQ(TryOpen(file, "Gr\xc3\xbcn-7 PASS"), Outcome::Wrong);
    ASSERT_EQ(TryOpen(file, password), Outcome::Opens);
    // The checker is given no password, yet the protected file must pass it.
    jet::check::CheckResult check = jet::check::CheckDatabase(file);
    EXPECT_TRUE(check.ok()) << (check.problems.empty() ? "" : check.problems[0]);

    // mdb-reader must recover exactly the bytes passed to SetPassword.
    EXPECT_EQ(jettest::MdbReaderPassword(file), password);
    std::vector<jettest::ReaderTable> tables = jettest::MdbReader(file);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].rows, (std::vector<std::vector<std::string>>{{"7", "Gate"}}));
    // The fixture's password as mdb-reader decodes it: the reader's fact.
    EXPECT_EQ(jettest::MdbReaderPassword(kProtected), "password");

    std::unique_ptr<jet::write::DatabaseWriter> db;
    ASSERT_NO_THROW(jet::write::DatabaseWriter::Create(dir.File("long.mdb"), &db));
    // "twenty-one characters" is 21 characters long, and SetPassword throws for it, while the
    // 12-byte password above was accepted.
    EXPECT_THROW(db->SetPassword("twenty-one characters"), jet::Error);
}

}  // namespace
