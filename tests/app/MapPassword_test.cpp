// A protected Harrow map in the window: its password is asked for in a
// dialog once per map, when an inspection or a run needs it, and never shown.
#include "support/Fixtures.h"
#include "AppTestKit.h"

#include "app/PasswordDialog.h"
#include "support/SampleMap.h"

#include <QTimer>
#include <filesystem>

using namespace apptest;

namespace {

namespace fs = std::filesystem;

TEST(MapPasswords, EachMapIsAskedForOnceUntilARunNeedsItAgain)
{
    std::vector<std::string> asked;
    std::deque<std::optional<std::string>> answers{"first", "second", std::nullopt, "third"};
    TMapPasswords passwords([&](const std::string& FileName, bool Wrong) {
        asked.push_back(FileName + (Wrong ? " again" : ""));
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    });
    EXPECT_EQ(passwords.Request("a.mdb", false), "first");
    EXPECT_EQ(passwords.Request("a.mdb", false), "first");       // kept: no second dialog
    EXPECT_EQ(passwords.Request("a.mdb", true), "second");       // the first was wrong
    EXPECT_EQ(passwords.Request("a.mdb", false), "second");      // the new one is kept
    EXPECT_EQ(passwords.Request("b.mdb", false), std::nullopt);  // cancelled
    EXPECT_EQ(passwords.Request("b.mdb", false), std::nullopt);  // not asked again by a look
    passwords.ForgetRefusals();                                  // a run starts
    EXPECT_EQ(passwords.Request("b.mdb", false), "third");
    EXPECT_EQ(asked, (std::vector<std::string>{"a.mdb", "a.mdb again", "b.mdb", "b.mdb"}));
}

// Answers each password dialog that opens from a queue: a text to accept
// with, or nothing to cancel.  Keeps the prompts it saw.
class TDialogAnswers : public QObject {
public:
    // Needs the application: start it once the window test has made it.
    void Start()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { AnswerOpenDialog(); });
        timer_.start();
    }
    std::deque<std::optional<QString>> Answers;
    std::vector<std::string> Prompts;
    bool Masked = true;

private:
    void AnswerOpenDialog()
    {
        auto* dialog = qobject_cast<TPasswordDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        Prompts.push_back(dialog->findChild<QLabel*>(QStringLiteral("PasswordPrompt"))->text().toStdString());
        Masked = Masked && dialog->PasswordEdit()->echoMode() == QLineEdit::Password;
        std::optional<QString> answer;
        if (!Answers.empty()) {
            answer = Answers.front();
            Answers.pop_front();
        }
        if (answer) {
            dialog->PasswordEdit()->setText(*answer);
            dialog->accept();
        } else {
            dialog->reject();
        }
    }
    QTimer timer_;
};

class MapPassword : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Dialog.Start();
    }
    std::string CopyProtectedMap()
    {
        std::string map = InDir("guarded.mdb");
        fs::copy_file(qmtest::Fixture("mdb-reader__V2000_with-password.mdb"), map);
        fs::permissions(map, fs::perms::owner_read | fs::perms::owner_write);
        return map;
    }
    TDialogAnswers Dialog;
};

TEST_F(MapPassword, TheRightPasswordIsAskedForOnceAndServesTheRun)
{
    std::string map = CopyProtectedMap();
    Dialog.Answers = {QStringLiteral("wrong"), QStringLiteral("password")};
    BrowseSource(map, 1);
    ASSERT_EQ(Dialog.Prompts.size(), 2u);
    EXPECT_EQ(Dialog.Prompts[0], "The map guarded.mdb is protected by a password. Enter it to open the map.");
    EXPECT_EQ(Dialog.Prompts[1].rfind("The password was not accepted.\n", 0), 0u) << Dialog.Prompts[1];
    EXPECT_TRUE(Dialog.Masked);
    EXPECT_TRUE(Window->SourceDBOpen());
    EXPECT_EQ(Zone(), "0 Zones");  // the fixture has no ZoneTbl, but it opened

    // Every change of the file field inspects again, asking nothing: away
    // to another name and back.
    PasteText(Window->SourceFilename->Edit(), "guarded.mdbx");
    EXPECT_FALSE(Window->SourceDBOpen());
    PasteText(Window->SourceFilename->Edit(), "guarded.mdb");
    EXPECT_TRUE(Window->SourceDBOpen());
    EXPECT_EQ(Dialog.Prompts.size(), 2u);

    Click(Window->GoBtn);
    EXPECT_EQ(Status(), " Conversion successful!");
    EXPECT_TRUE(Boxes.Errors.empty()) << Boxes.Errors[0];
    EXPECT_EQ(Dialog.Prompts.size(), 2u);
    EXPECT_EQ(qmtest::QuerySqlite(InDir("guarded.dbm"), "SELECT count(*) FROM Table1"),
              std::vector<std::string>{"3"});
}

TEST_F(MapPassword, ACancelledDialogRefusesTheRunAndWritesNothing)
{
    std::string map = CopyProtectedMap();
    MakeTesselMap(InDir("guarded.dbm"), 1, 1);  // an existing destination stays as it is
    std::string before = qmtest::ReadFile(InDir("guarded.dbm"));
    Dialog.Answers = {std::nullopt, std::nullopt};
    BrowseSource(map, 1);
    EXPECT_FALSE(Window->SourceDBOpen());
    EXPECT_EQ(Dialog.Prompts.size(), 1u);

    Click(Window->GoBtn);  // the run needs it: asked once more
    EXPECT_EQ(Dialog.Prompts.size(), 2u);
    EXPECT_EQ(Status(), " Conversion failed");
    ASSERT_EQ(Boxes.Errors.size(), 1u);
    EXPECT_NE(Boxes.Errors[0].find("guarded.mdb: the map is protected by a password, and none was given"),
              std::string::npos)
        << Boxes.Errors[0];
    EXPECT_EQ(qmtest::ReadFile(InDir("guarded.dbm")), before);
    EXPECT_FALSE(fs::exists(InDir("guarded_bak.dbm")));
}

using SkippedTables = WindowTest;

TEST_F(SkippedTables, AreNamedAfterTheRun)
{
    MakeTesselMap(InDir("town.dbm"), 1, 1);
    TZConnection db;
    db.Protocol = "sqlite-3";
    db.Database = InDir("town.dbm");
    db.Connect();
    db.ExecuteDirect("CREATE TABLE [Old Rooms] (Id INTEGER)");
    db.Disconnect();
    BrowseSource(InDir("town.dbm"), 2);
    Click(Window->GoBtn);
    EXPECT_EQ(Status(), " Conversion successful!");  // the status texts stay as they are
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0], "These tables were skipped, as their names hold a blank:\nOld Rooms");
}

using ChangedValues = WindowTest;

TEST_F(ChangedValues, AreCountedAfterTheRun)
{
    MakeTesselMap(InDir("town.dbm"), 1, 1);
    qmtest::RunSqlite(InDir("town.dbm"),
                      {"CREATE TABLE Notes (Id INTEGER, Seen TIMESTAMP, Weight FLOAT)",
                       "INSERT INTO Notes VALUES (1, '2009-02-30', 'heavy'), (2, '2009-02-28', 2.5)"});
    BrowseSource(InDir("town.dbm"), 2);  // into the derived town.mdb
    Click(Window->GoBtn);
    EXPECT_EQ(Status(), " Conversion successful!");
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0], "2 values were changed to fit their columns; see the log.");
}

TEST_F(SkippedTables, LinkedTablesAreNamedWithTheFileTheyLinkTo)
{
    fs::copy_file(qmtest::Fixture("ucanaccess__linked.mdb"), InDir("links.mdb"));
    BrowseSource(InDir("links.mdb"), 1);
    Click(Window->GoBtn);
    EXPECT_EQ(Status(), " Conversion successful!");
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0], "These linked tables were skipped, as their rows are in another file:\n"
                                 "table2 (C:\\db\\linkee2.mdb)\nTable1 (C:\\db\\linkee1.mdb)");
}

}  // namespace
