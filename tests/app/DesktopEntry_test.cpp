// The desktop entry and the MIME type of Tessel maps, as the desktop reads
// them: desktop-file-validate, and a MIME database built by
// update-mime-database from our package beside the system's.
#include "AppTestKit.h"

#include <QMimeDatabase>
#include <cstdlib>
#include <filesystem>

using namespace apptest;

namespace {

const std::string kResources = std::string(QM_TEST_DATA_DIR) + "/../../src/app/resources/";
const char* const kTesselType = "application/x-tessel-map";

// Runs a shell command; answers its exit code and what it printed.
std::pair<int, std::string> RunCommand(const std::string& Command, const qmtest::TempDir& Temp)
{
    const std::string out = Temp.File("out.txt");
    const int status = std::system((Command + " >'" + out + "' 2>&1").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, qmtest::ReadFile(out)};
}

QStringList EntryMimeTypes()
{
    const QString entry = QString::fromStdString(qmtest::ReadFile(kResources + "quenmark.desktop"));
    for (const QString& line : entry.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("MimeType=")))
            return line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return {};
}

TEST(DesktopEntry, ValidatesAndOpensTheFileItIsGiven)
{
    qmtest::TempDir temp;
    const auto [code, output] =
        RunCommand("desktop-file-validate '" + kResources + "quenmark.desktop'", temp);
    EXPECT_EQ(code, 0) << output;
    EXPECT_EQ(output, "");
    const std::string entry = qmtest::ReadFile(kResources + "quenmark.desktop");
    EXPECT_NE(entry.find("\nExec=quenmark %f\n"), std::string::npos);
}

TEST(DesktopEntry, DeclaresBothMapTypesAsTheDesktopKnowsThem)
{
    App();
    qmtest::TempDir temp;
    const std::filesystem::path share = temp.Path() / "share";
    std::filesystem::create_directories(share / "mime" / "packages");
    std::filesystem::copy_file(kResources + "quenmark-mime.xml",
                               share / "mime" / "packages" / "quenmark.xml");
    const auto [code, output] = RunCommand("update-mime-database '" + (share / "mime").string() + "'", temp);
    ASSERT_EQ(code, 0) << output;
    // The database is read on first use, from these folders.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(temp.File("home")));
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(share.string() + ":/usr/share"));

    MakeTesselMap(temp.File("town.dbm"), 1, 1);
    MakeTesselMap(temp.File("town"), 1, 1);
    qmtest::WriteFile(temp.File("town.mdb"), std::string("\x00\x01\x00\x00Standard Jet DB\x00", 20));
    QMimeDatabase db;
    const QMimeType tessel = db.mimeTypeForName(QString::fromLatin1(kTesselType));
    ASSERT_TRUE(tessel.isValid());
    EXPECT_EQ(tessel.comment().toStdString(), "Tessel map");
    EXPECT_EQ(tessel.globPatterns(), QStringList{QStringLiteral("*.dbm")});
    EXPECT_TRUE(tessel.inherits(QStringLiteral("application/vnd.sqlite3")));
    EXPECT_EQ(db.mimeTypeForFile(QString::fromStdString(temp.File("town.dbm"))).name().toStdString(),
              kTesselType);
    // Content alone does not make an SQLite database a Tessel map.
    EXPECT_EQ(db.mimeTypeForFile(QString::fromStdString(temp.File("town"))).name().toStdString(),
              "application/vnd.sqlite3");

    // Every type the entry declares is known, and each map type is among them.
    const QStringList declared = EntryMimeTypes();
    for (const QString& name : declared)
        EXPECT_TRUE(db.mimeTypeForName(name).isValid()) << name.toStdString();
    for (const char* map : {"town.dbm", "town.mdb"}) {
        const QMimeType type = db.mimeTypeForFile(QString::fromStdString(temp.File(map)));
        EXPECT_TRUE(declared.contains(type.name())) << map << " is " << type.name().toStdString();
    }
}

}  // namespace
