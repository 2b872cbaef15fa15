#pragma once
// What the window tests share: one QApplication for the whole program, the
// window with recording message boxes and a scripted Browse dialog, small
// Tessel maps made on the spot, and user input sent as real events.

#include "app/FileDialogs.h"
#include "app/FileNameEdit.h"
#include "app/LabeledCombo.h"
#include "app/MapConvMain.h"
#include "app/MessageBoxes.h"
#include "controls/explbtn.h"
#include "db/TZConnection.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace apptest {

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Message boxes that record their texts; `OnBox` runs while a box "is open".
class TRecordingBoxes : public IMessageBoxes {
public:
    void ShowError(QWidget*, const QString& Text) override
    {
        Errors.push_back(Text.toStdString());
        if (OnBox)
            OnBox();
    }
    void ShowMessage(QWidget*, const QString& Text) override
    {
        Messages.push_back(Text.toStdString());
        if (OnBox)
            OnBox();
    }
    std::vector<std::string> Errors;
    std::vector<std::string> Messages;
    std::function<void()> OnBox;
};

// A Browse dialog that answers from a queue and keeps what it was asked.
class TScriptedDialogs : public IFileDialogs {
public:
    TBrowseResult Browse(QWidget*, const TBrowseRequest& Request) override
    {
        Requests.push_back(Request);
        if (Answers.empty())
            return {};
        TBrowseResult answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void Choose(const std::string& FullName, int FilterIndex)
    {
        Answers.push_back({true, QString::fromStdString(FullName), FilterIndex});
    }
    void Cancel() { Answers.push_back({}); }

    std::deque<TBrowseResult> Answers;
    std::vector<TBrowseRequest> Requests;
};

// A Tessel map with `Zones` rows in ZoneTbl (none: no such table) and
// `Rooms` rows in ObjectTbl.
inline void MakeTesselMap(const std::string& FileName, int Zones, int Rooms, bool WithZoneTbl = true)
{
    TZConnection db;
    db.Protocol = "sqlite-3";
    db.Database = FileName;
    db.Connect();
    db.ExecuteDirect("BEGIN TRANSACTION");  // one commit, not one per row
    if (WithZoneTbl) {
        db.ExecuteDirect("CREATE TABLE ZoneTbl (ZoneId INTEGER PRIMARY KEY, Name TEXT)");
        for (int i = 1; i <= Zones; ++i)
            db.ExecuteDirect("INSERT INTO ZoneTbl (ZoneId, Name) VALUES (" + std::to_string(i) + ", 'z')");
    }
    db.ExecuteDirect("CREATE TABLE ObjectTbl (ObjId INTEGER PRIMARY KEY, ZoneId INTEGER, Name TEXT)");
    for (int i = 1; i <= Rooms; ++i)
        db.ExecuteDirect("INSERT INTO ObjectTbl (ObjId, ZoneId, Name) VALUES (" + std::to_string(i) +
                         ", 1, 'r')");
    db.ExecuteDirect("COMMIT TRANSACTION");
    db.Disconnect();
}

// --- user input as events -------------------------------------------------

inline void SendKey(QWidget* Target, int Key, const QString& Text = QString())
{
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Target, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Target, &release);
}

// Types `Text` into a line edit one character at a time, at its cursor.
inline void TypeText(QLineEdit* Edit, const std::string& Text, const std::function<void()>& AfterEach = {})
{
    for (char c : Text) {
        const QString ch(QChar::fromLatin1(c));
        SendKey(Edit, ch.toUpper().at(0).unicode(), ch);  // Qt's key codes are the upper-case characters
        if (AfterEach)
            AfterEach();
    }
}

// Replaces the whole text of a line edit as a paste would (one change).
inline void PasteText(QLineEdit* Edit, const std::string& Text)
{
    Edit->selectAll();
    Edit->insert(QString::fromStdString(Text));
}

inline void Click(QWidget* Widget)
{
    const QPointF centre(Widget->width() / 2.0, Widget->height() / 2.0);
    const QPointF global = Widget->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(Widget, &release);
}

// The user picks item `Index` of a format selector with the arrow keys.
inline void PickFormat(TLabeledCombo* Selector, int Index)
{
    QComboBox* combo = Selector->Combo();
    while (combo->currentIndex() < Index)
        SendKey(combo, Qt::Key_Down);
    while (combo->currentIndex() > Index)
        SendKey(combo, Qt::Key_Up);
}

// Picks the item that is already selected, as a user may (a click on it).
inline void PickSameFormat(TLabeledCombo* Selector)
{
    emit Selector->Combo()->activated(Selector->Combo()->currentIndex());
}

// A shown window on recording boxes and a scripted dialog, in a scratch folder.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        Window = std::make_unique<TConvMain>(&Boxes, &Dialogs);
        Window->show();
        QApplication::processEvents();  // the window is exposed and paints
    }
    void TearDown() override { Window.reset(); }

    std::string Dir() const { return Temp.Path().string() + "/"; }
    std::string InDir(const std::string& Name) const { return Temp.File(Name); }

    std::string SourceFile() const { return Window->SourceFilename->Text().toStdString(); }
    std::string SourcePath() const { return Window->SourcePath->Text().toStdString(); }
    std::string DestFile() const { return Window->DestFilename->Text().toStdString(); }
    std::string DestPath() const { return Window->DestPath->Text().toStdString(); }
    std::string Zone() const { return Window->ZoneLbl->text().toStdString(); }
    std::string Room() const { return Window->RoomLbl->text().toStdString(); }
    std::string Dest1() const { return Window->DestLbl1->text().toStdString(); }
    std::string Dest2() const { return Window->DestLbl2->text().toStdString(); }
    std::string Status() const { return Window->StatusText().toStdString(); }

    void BrowseSource(const std::string& FullName, int FilterIndex)
    {
        Dialogs.Choose(FullName, FilterIndex);
        Click(Window->SourceFilename->BrowseButton());
    }
    void BrowseDest(const std::string& FullName, int FilterIndex)
    {
        Dialogs.Choose(FullName, FilterIndex);
        Click(Window->DestFilename->BrowseButton());
    }

    qmtest::TempDir Temp;
    TRecordingBoxes Boxes;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TConvMain> Window;
};

}  // namespace apptest
