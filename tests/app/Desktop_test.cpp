// The window on the desktop: a map named on the command line, a map file
// dropped from a file manager, the keyboard, and the names assistive tools
// read.
#include "AppTestKit.h"

#include "app/CommandLine.h"
#include "controls/explbtn.h"

#include <QAccessible>
#include <QDir>
#include <QMimeData>
#include <QProgressBar>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <set>

using namespace apptest;

namespace {

// Fixture for the window tests below: on top of WindowTest it adds a snapshot of both columns and
// a simulated file-manager drag, both aimed at any window or widget rather than only the fixture's
// own Window.
class Desktop : public WindowTest {
protected:
    // What the two columns show.
    std::vector<std::string> Shown(const TConvMain& W) const
    {
        // Ten strings in a fixed order, source column first and destination second. Formats go
        // through FormatIndex so every entry is a plain string, and two windows can be compared
        // with one EXPECT_EQ that prints every field on a mismatch.
        return {W.SourceFilename->Text().toStdString(),
                W.SourcePath->Text().toStdString(),
                std::to_string(FormatIndex(W.SourceMapFormat())),
                W.ZoneLbl->text().toStdString(),
                W.RoomLbl->text().toStdString(),
                W.DestFilename->Text().toStdString(),
                W.DestPath->Text().toStdString(),
                std::to_string(FormatIndex(W.DestMapFormat())),
                W.DestLbl1->text().toStdString(),
                W.DestLbl2->text().toStdString()};
    }

    // A file manager's drag of `Urls`, entering, moving over and dropped on
    // `Target`; answers whether the drop was taken.
    static bool DropOn(QWidget* Target, const QList<QUrl>& Urls, const QString& Text = QString())
    {
        // The mime data is on the stack and must outlive all three events, since each event is
        // given only its address.
        QMimeData data;
        // An empty list or text leaves that format unset, so the text-only drop at the end of the
        // drop test offers no URLs at all.
        if (!Urls.isEmpty())
            data.setUrls(Urls);
        if (!Text.isEmpty())
            data.setText(Text);
        // The centre of the target's own rect, in target coordinates, because the events are sent
        // straight to the widget rather than through the window.
        const QPoint at = Target->rect().center();
        // All three actions are offered, as a file manager may offer them, so the widget alone
        // chooses whether to take the drag.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(Target, &enter);
        // As with a real drag, a refused enter ends it: no move or drop is sent, and the drop
        // counts as not taken.
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        // Whether the move is accepted is not checked; only the acceptance of the final drop
        // decides the answer.
        QApplication::sendEvent(Target, &move);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(Target, &drop);
        return drop.isAccepted();
    }
};

// Runs without the fixture, so no window exists; only the command-line functions are exercised.
TEST(CommandLine, TheMapArgumentBecomesAnAbsoluteName)
{
    App();
    qmtest::TempDir temp;
    // The current folder is saved so it can be restored before the second half, because relative
    // arguments below must resolve against the temporary folder.
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(temp.Path().string())));
    // Read back after the change, so the expected names use the same form of the folder that QDir
    // reports.
    const QString dir = QDir::currentPath();
    const struct {
        const char* argument;
        QString expected;
    } cases[] = {
        {"town.dbm", dir + QStringLiteral("/town.dbm")},
        {"maps/../town.mdb", dir + QStringLiteral("/town.mdb")},
        {"/srv/maps/town.mdb", QStringLiteral("/srv/maps/town.mdb")},
        {"file:///srv/my%20maps/town.dbm", QStringLiteral("/srv/my maps/town.dbm")},
    };
    // Cases: a bare name gets the current folder; "maps/../town.mdb" is folded to the current
    // folder even though maps does not exist; an absolute path is kept; a file URL loses its
    // scheme and has %20 decoded to a space.
    for (const auto& c : cases)
        EXPECT_EQ(StartMapName(QString::fromLatin1(c.argument)), c.expected) << c.argument;
    // The list starts with the program name, and the map is the next entry; with no entry after
    // the program name the result is empty.
    EXPECT_EQ(ReadCommandLine({QStringLiteral("quenmark"), QStringLiteral("town.dbm")}),
              dir + QStringLiteral("/town.dbm"));
    EXPECT_TRUE(ReadCommandLine({QStringLiteral("quenmark")}).isEmpty());
    QDir::setCurrent(here);

    // Help and version are answered without a window (and so without a display).
    const struct {
        // Each argument list is given in the argc/argv form main receives, program name first.
        std::vector<const char*> args;
        // True only for help and version. After "--", "-v" is not taken as a request for text.
        bool onlyText;
    } lines[] = {
        {{"quenmark", "--version"}, true}, {{"quenmark", "-h"}, true},
        {{"quenmark", "town.dbm"}, false}, {{"quenmark"}, false},
        {{"quenmark", "--", "-v"}, false},
    };
    for (const auto& line : lines) {
        // AsksOnlyForText takes main's non-const char* array, so the literals are cast to fit that
        // signature.
        std::vector<char*> argv;
        for (const char* a : line.args)
            argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(AsksOnlyForText(static_cast<int>(argv.size()), argv.data()), line.onlyText)
            << line.args.back();
    }
}

// For each file name two fresh windows are made: one has the full path pasted into the source file
// field, the other gets SelectSourceFile. All ten shown fields must then match.
TEST_F(Desktop, AMapFromTheCommandLineActsAsIfTypedIntoTheSourceFields)
{
    // Zones 2 and rooms 3, which the expected snapshot at the end reads back as "2 Zones" and "3
    // Rooms".
    MakeTesselMap(InDir("town.dbm"), 2, 3);
    MakeTesselMap(InDir("town.mdb"), 0, 0);  // a Tessel map under a Harrow name: does not open
    qmtest::WriteFile(InDir("notes.dbm"), "not a map");
    for (const char* name : {"town.dbm", "town.mdb", "missing.mdb", "notes.dbm"}) {
        // Both windows share the fixture's Boxes and Dialogs and are shown before any input.
        TConvMain typed(&Boxes, &Dialogs);
        typed.show();
        PasteText(typed.SourceFilename->Edit(), InDir(name));
        TConvMain named(&Boxes, &Dialogs);
        named.show();
        named.SelectSourceFile(InDir(name));
        EXPECT_EQ(Shown(named), Shown(typed)) << name;
    }
    // Removed so the destination derived from town.dbm names a file that does not exist, which
    // gives "Create new file" and an empty second label.
    std::filesystem::remove(InDir("town.mdb"));
    // And what that is for a map that opens:
    Window->SelectSourceFile(InDir("town.dbm"));
    // The source has format index 1 and the derived .mdb destination has index 0. The source
    // folder is the test folder on both sides.
    EXPECT_EQ(Shown(*Window), (std::vector<std::string>{"town.dbm", Dir(), "1", "2 Zones", "3 Rooms",
                                                        "town.mdb", Dir(), "0", "Create new file", ""}));
}

TEST_F(Desktop, AMapFileDroppedOnASideFillsThatSide)
{
    MakeTesselMap(InDir("town.dbm"), 2, 3);
    MakeTesselMap(InDir("cave.dbm"), 4, 5);
    const QUrl town = QUrl::fromLocalFile(QString::fromStdString(InDir("town.dbm")));
    const QUrl cave = QUrl::fromLocalFile(QString::fromStdString(InDir("cave.dbm")));

    // Onto a field of the source column: the source, with its reactions.
    ASSERT_TRUE(DropOn(Window->SourcePath->Edit(), {town}));
    EXPECT_EQ(SourceFile(), "town.dbm");
    EXPECT_EQ(SourcePath(), Dir());
    EXPECT_EQ(Window->SourceMapFormat(), kTesselFormat);
    EXPECT_EQ(Zone(), "2 Zones");
    EXPECT_EQ(DestFile(), "town.mdb");

    // Onto the destination column (its count label, not a field).
    ASSERT_TRUE(DropOn(Window->DestLbl2, {cave}));
    EXPECT_EQ(DestFile(), "cave.dbm");
    EXPECT_EQ(DestPath(), Dir());
    EXPECT_EQ(Window->DestMapFormat(), kTesselFormat);
    EXPECT_EQ(Dest1(), "Backup existing file");
    EXPECT_EQ(SourceFile(), "town.dbm");  // the other side stays

    // Onto the source column itself.
    ASSERT_TRUE(DropOn(Window->LeftPanel, {cave}));
    EXPECT_EQ(SourceFile(), "cave.dbm");
    EXPECT_EQ(Zone(), "4 Zones");
}

TEST_F(Desktop, DropsThatAreNotOneLocalFileAreNotTaken)
{
    MakeTesselMap(InDir("town.dbm"), 2, 3);
    MakeTesselMap(InDir("cave.dbm"), 4, 5);
    const QUrl town = QUrl::fromLocalFile(QString::fromStdString(InDir("town.dbm")));
    const QUrl cave = QUrl::fromLocalFile(QString::fromStdString(InDir("cave.dbm")));
    const struct {
        const char* name;
        QList<QUrl> urls;
    } cases[] = {
        {"two files", {town, cave}},
        {"a folder", {QUrl::fromLocalFile(QString::fromStdString(Dir()))}},
        {"a remote file", {QUrl(QStringLiteral("https://example.org/town.dbm"))}},
    };
    for (const auto& c : cases) {
        // The cast gives both elements of the list the type QWidget*, so one loop covers a column
        // panel and a destination field.
        for (QWidget* target : {Window->LeftPanel, static_cast<QWidget*>(Window->DestPath->Edit())})
            EXPECT_FALSE(DropOn(target, c.urls)) << c.name;
        // No drop of any case may fill either side, so both file names are still empty after every
        // case.
        EXPECT_EQ(SourceFile(), "") << c.name;
        EXPECT_EQ(DestFile(), "") << c.name;
    }
    // Text dropped on a field is still typed in by the field itself.
    EXPECT_TRUE(DropOn(Window->SourcePath->Edit(), {}, QString::fromStdString(Dir())));
    EXPECT_EQ(SourcePath(), Dir());
}

TEST_F(Desktop, TheKeyboardPressesTheWindowsButtons)
{
    MakeTesselMap(InDir("town.dbm"), 2, 3);
    Window->SelectSourceFile(InDir("town.dbm"));
    ASSERT_EQ(DestFile(), "town.mdb");
    // Space is pressed and released on the focused button, as for a click. Because town.mdb does
    // not exist, the swapped source cannot be inspected.
    QTest::keyClick(Window->SwapBtn, Qt::Key_Space);
    EXPECT_EQ(SourceFile(), "town.mdb");
    EXPECT_EQ(DestFile(), "town.dbm");
    EXPECT_EQ(Zone(), "File doesn't exist.");
}

TEST_F(Desktop, ARunStartedFromTheKeyboardGivesTheFocusBackToItsButton)
{
    MakeTesselMap(InDir("town.dbm"), 2, 3);
    Window->SelectSourceFile(InDir("town.dbm"));
    // The window must really be active; otherwise setFocus and focusWidget say nothing about
    // keyboard focus.
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    Window->GoBtn->setFocus();
    ASSERT_TRUE(Window->GoBtn->hasFocus());
    // The run finishes inside keyClick, so the status and the written file can be checked right
    // after.
    QTest::keyClick(Window->GoBtn, Qt::Key_Return);
    EXPECT_EQ(Status(), " Conversion successful!");
    EXPECT_TRUE(std::filesystem::exists(InDir("town.mdb")));
    // Go was disabled during the run, which moves the focus off it.
    EXPECT_EQ(QApplication::focusWidget(), Window->GoBtn);
}

TEST_F(Desktop, EveryControlHasAnAccessibleName)
{
    std::set<QString> names;
    int controls = 0;
    // findChildren walks all descendants, so nested controls such as a selector's combo box are
    // checked too.
    for (QWidget* w : Window->findChildren<QWidget*>()) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        // ASSERT rather than EXPECT, because the lines after it dereference the interface.
        ASSERT_NE(i, nullptr);
        const QAccessible::Role role = i->role();
        // A widget counts as a control if it can take focus or has one of four roles. The progress
        // bar is included although it cannot take focus.
        const bool control = i->state().focusable || role == QAccessible::PushButton ||
                             role == QAccessible::EditableText || role == QAccessible::ComboBox ||
                             role == QAccessible::ProgressBar;
        if (!control)
            continue;
        ++controls;
        const QString name = i->text(QAccessible::Name);
        EXPECT_FALSE(name.trimmed().isEmpty())
            << w->objectName().toStdString() << " " << w->metaObject()->className();
        // Name and description are joined as one key. Two controls may share a name if their
        // descriptions differ, but a repeated pair fails, as set::insert then returns false.
        const QString both = name + QLatin1Char('|') + i->text(QAccessible::Description);
        EXPECT_TRUE(names.insert(both).second) << "two controls are called " << both.toStdString();
    }
    // A lower bound only, so adding controls does not break the test.
    EXPECT_GE(controls, 12);  // six fields, two Browse buttons, Go, Swap, Repair, Cancel

    // Exact texts for seven controls; an empty description means none is set.
    const struct {
        QWidget* control;
        const char* name;
        const char* description;
    } expected[] = {
        {Window->GoBtn, "Go", ""},
        {Window->RepairBtn, "Repair", ""},
        {Window->SwapBtn, "Swap", "Swap files"},
        {Window->SourceFilename->Edit(), "Source file", "<select a file>"},
        {Window->DestPath->Edit(), "Destination path", ""},
        {Window->SourceFilename->BrowseButton(), "Browse for the source file", "Select a source file"},
        {Window->CancelBtn, "Cancel", ""},
    };
    for (const auto& e : expected) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(e.control);
        EXPECT_EQ(i->text(QAccessible::Name).toStdString(), e.name);
        EXPECT_EQ(i->text(QAccessible::Description).toStdString(), e.description) << e.name;
    }
    // A format selector's name is its name where Qt reads it (from 6.5 on),
    // else its value; its description names it either way.
    for (const auto& [selector, name] : {std::pair{Window->SourceFormat, "Source format"},
                                         std::pair{Window->DestFormat, "Destination format"}}) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(selector->Combo());
        EXPECT_EQ(i->text(QAccessible::Description).toStdString(), name);
        // Either text is accepted for the name, so the test passes on Qt versions before and after
        // 6.5.
        EXPECT_TRUE(i->text(QAccessible::Name).toStdString() == name ||
                    i->text(QAccessible::Name) == selector->Combo()->currentText())
            << name;
    }
}

}  // namespace
