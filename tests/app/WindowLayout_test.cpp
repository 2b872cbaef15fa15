// The window as it is made and shown: its controls, texts, sizes, nesting,
// focus order and the status bar's two panels.
#include "AppTestKit.h"

#include "app/HeaderStrip.h"
#include "app/HotZoneSplitter.h"
#include "app/LabeledEdit.h"
#include "app/VersionText.h"
#include "controls/explbtn.h"

#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

using namespace apptest;

namespace {

// The walk starts at Widget itself, so a widget counts as inside itself. A null Widget returns
// false.
bool IsInside(const QWidget* Widget, const QWidget* Ancestor)
{
    for (const QWidget* w = Widget; w; w = w->parentWidget())
        if (w == Ancestor)
            return true;
    return false;
}

class WindowLayout : public WindowTest {};

// This test is a plain TEST that builds a window of its own and never shows it. Until the window
// is shown, setting the source name inspects nothing: the format keeps its default, no database
// opens, every label stays empty and no destination is derived.
TEST(WindowCreated, NothingReactsOrOpensBeforeTheWindowIsShown)
{
    App();
    TRecordingBoxes boxes;
    TScriptedDialogs dialogs;
    qmtest::TempDir temp;
    MakeTesselMap(temp.File("town.dbm"), 2, 3);
    TConvMain window(&boxes, &dialogs);

    // Before the window is shown, the status text is still its initial value, not the version
    // line.
    EXPECT_EQ(window.StatusText().toStdString(), "v1.0 BETA");
    EXPECT_EQ(window.SourceMapFormat(), kHarrowFormat);
    EXPECT_EQ(window.DestMapFormat(), kTesselFormat);
    // A name written before the window is shown is not inspected.
    window.SourceFilename->SetText(QString::fromStdString(temp.File("town.dbm")));
    EXPECT_EQ(window.SourceMapFormat(), kHarrowFormat);
    EXPECT_FALSE(window.SourceDBOpen());
    EXPECT_FALSE(window.DestDBOpen());
    for (QLabel* label : {window.ZoneLbl, window.RoomLbl, window.DestLbl1, window.DestLbl2})
        EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
    EXPECT_TRUE(window.DestFilename->Text().isEmpty());
}

// Once the window is shown, the status reads the version behind a leading space, the whole
// progress container is hidden, and both action buttons are enabled.
TEST_F(WindowLayout, ShownWindowHoldsTheVersionAndHidesTheProgressPanel)
{
    EXPECT_EQ(Status(), " Version 1.03");
    EXPECT_FALSE(Window->dxStatusBar1Container1->isVisible());
    EXPECT_FALSE(Window->ProgressBar->isVisible());
    EXPECT_FALSE(Window->CancelBtn->isVisible());
    EXPECT_TRUE(Window->GoBtn->Enabled());
    EXPECT_TRUE(Window->RepairBtn->Enabled());
    EXPECT_EQ(Window->windowTitle().toStdString(), "Quenmark Map Conversion");
    EXPECT_EQ(Window->objectName().toStdString(), "ConvMain");
}

TEST_F(WindowLayout, EveryControlSitsInItsParentWithItsName)
{
    // Control name, the panel it belongs in.
    const std::vector<std::pair<const char*, const char*>> nesting = {
        {"TopPanel", "MainPanel"},
        {"Image1", "TopPanel"},
        {"cxLabel1", "TopPanel"},
        {"LeftPanel", "MainPanel"},
        {"cxHeader1", "LeftPanel"},
        {"SourceFilename", "LeftPanel"},
        {"SourcePath", "LeftPanel"},
        {"SourceFormat", "LeftPanel"},
        {"ZoneLbl", "LeftPanel"},
        {"RoomLbl", "LeftPanel"},
        {"RepairBtn", "LeftPanel"},
        {"Splitter", "MainPanel"},
        {"MainRight", "MainPanel"},
        {"CenterPanel", "MainRight"},
        {"GoBtn", "CenterPanel"},
        {"SwapBtn", "CenterPanel"},
        {"MarginPanel", "MainRight"},
        {"RightPanel", "MainRight"},
        {"cxHeader2", "RightPanel"},
        {"DestFilename", "RightPanel"},
        {"DestPath", "RightPanel"},
        {"DestFormat", "RightPanel"},
        {"DestLbl1", "RightPanel"},
        {"DestLbl2", "RightPanel"},
        {"dxStatusBar1Container1", "StatBar"},
        {"ProgressPanel", "dxStatusBar1Container1"},
        {"ProgressBar", "ProgressPanel"},
        {"CancelBtn", "ProgressPanel"},
    };
    // findChild searches all descendants, and IsInside accepts any ancestor, so a control may sit
    // several layers below its panel. A missing name stops the test at that pair.
    for (const auto& [name, parent] : nesting) {
        auto* child = Window->findChild<QWidget*>(QString::fromLatin1(name));
        auto* container = Window->findChild<QWidget*>(QString::fromLatin1(parent));
        ASSERT_NE(child, nullptr) << name;
        ASSERT_NE(container, nullptr) << parent;
        EXPECT_TRUE(IsInside(child, container)) << name << " in " << parent;
    }
    // IsInside is checked negatively as well, which confirms that the two columns are separate
    // subtrees and not nested.
    EXPECT_FALSE(IsInside(Window->LeftPanel, Window->MainRight));
    EXPECT_FALSE(IsInside(Window->RightPanel, Window->LeftPanel));
}

TEST_F(WindowLayout, TextsOfTheControls)
{
    EXPECT_EQ(Window->cxLabel1->text().toStdString(),
              "Select a Source and Destination map file, then click the Go button");
    EXPECT_EQ(Window->cxHeader1->SectionText().toStdString(), "Source");
    EXPECT_EQ(Window->cxHeader2->SectionText().toStdString(), "Destination");
    EXPECT_EQ(Window->GoBtn->Caption().toStdString(), "Go");
    EXPECT_EQ(Window->RepairBtn->Caption().toStdString(), " Repair");
    EXPECT_EQ(Window->SwapBtn->Hint().toStdString(), "Swap files");
    EXPECT_EQ(Window->CancelBtn->text().toStdString(), "Cancel");
    for (TFileNameEdit* file : {Window->SourceFilename, Window->DestFilename}) {
        EXPECT_EQ(file->LabelText().toStdString(), "File:");
        EXPECT_EQ(file->Edit()->placeholderText().toStdString(), "<select a file>");
        EXPECT_EQ(file->BrowseButton()->text().toStdString(), "Browse");
        EXPECT_EQ(file->BrowseButton()->width(), 60);
        EXPECT_EQ(file->Filter.toStdString(),
                  "Harrow Maps (*.mdb)|*.mdb|Tessel Maps (*.dbm)|*.dbm|All files (*.*)|*.*");
    }
    EXPECT_EQ(Window->SourceFilename->BrowseButton()->toolTip().toStdString(), "Select a source file");
    EXPECT_EQ(Window->DestFilename->BrowseButton()->toolTip().toStdString(), "Select a destination file");
    EXPECT_EQ(Window->SourceFilename->DialogTitle.toStdString(), "Source File");
    EXPECT_EQ(Window->DestFilename->DialogTitle.toStdString(), "Destination File");
    // The source starts at filter index 0, which makes its first browse use no particular filter,
    // while the destination starts on the Tessel filter.
    EXPECT_EQ(Window->SourceFilename->FilterIndex, 0);
    EXPECT_EQ(Window->DestFilename->FilterIndex, 2);
    EXPECT_EQ(Window->SourcePath->LabelText().toStdString(), "Path:");
    EXPECT_EQ(Window->DestPath->LabelText().toStdString(), "Path:");
    for (TLabeledCombo* format : {Window->SourceFormat, Window->DestFormat}) {
        EXPECT_EQ(format->LabelText().toStdString(), "Format:");
        QComboBox* combo = format->Combo();
        EXPECT_FALSE(combo->isEditable());
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0).toStdString(), "Harrow map (*.mdb)");
        EXPECT_EQ(combo->itemText(1).toStdString(), "Tessel map (*.dbm)");
    }
}

TEST_F(WindowLayout, SizesAndPlaces)
{
    // The heights add up: 270 for the main panel plus the 20-pixel status bar gives 290. The
    // widths add up too: 249 for the left column, 8 for the splitter handle and 297 for MainRight
    // (28 + 8 + 261) give 554.
    EXPECT_EQ(Window->size(), QSize(554, 290));
    EXPECT_EQ(Window->StatBar->height(), 20);
    EXPECT_EQ(Window->MainPanel->size(), QSize(554, 270));
    EXPECT_EQ(Window->TopPanel->height(), 41);
    EXPECT_EQ(Window->Image1->size(), QSize(105, 41));
    EXPECT_EQ(Window->Image1->pixmap().size(), QSize(100, 40));
    EXPECT_EQ(Window->Image1->geometry().right(), Window->TopPanel->width() - 1);  // right-aligned
    EXPECT_EQ(Window->cxLabel1->pos(), QPoint(8, 14));
    EXPECT_EQ(Window->LeftPanel->size(), QSize(249, 229));
    EXPECT_EQ(Window->MainRight->width(), 297);
    EXPECT_EQ(Window->CenterPanel->width(), 28);
    EXPECT_EQ(Window->MarginPanel->width(), 8);
    EXPECT_EQ(Window->RightPanel->width(), 261);
    EXPECT_EQ(Window->GoBtn->size(), QSize(28, 45));
    EXPECT_EQ(Window->GoBtn->pos(), QPoint(0, 0));
    EXPECT_EQ(Window->SwapBtn->size(), QSize(28, 28));
    EXPECT_EQ(Window->SwapBtn->pos(), QPoint(0, 55));  // under Go and its 10-pixel margin
    EXPECT_EQ(Window->RepairBtn->size(), QSize(67, 21));
    EXPECT_EQ(Window->RepairBtn->pos(), QPoint(6, 202));
    EXPECT_EQ(Window->CancelBtn->size(), QSize(50, 16));
    EXPECT_EQ(Window->cxHeader1->height(), 17);
    // The three fields stack under the header strip, 21 high, in their
    // 45-pixel caption margins; the count labels stand below, in line with them.
    int top = Window->cxHeader1->geometry().bottom() + 1;
    for (TLabeledField* row : std::initializer_list<TLabeledField*>{
             Window->SourceFilename, Window->SourcePath, Window->SourceFormat}) {
        EXPECT_EQ(row->geometry().top(), top) << row->objectName().toStdString();
        EXPECT_EQ(row->height(), 21);
        EXPECT_EQ(row->Label()->width(), 45);
        top += 21;
    }
    const QPoint fieldLeft = Window->SourcePath->Edit()->mapTo(Window->LeftPanel, QPoint(0, 0));
    // The 45-pixel caption puts each field at x 46 in its panel. The count labels line up with
    // that x, and the room label sits 15 pixels below the zone label.
    EXPECT_EQ(fieldLeft.x(), 46);
    EXPECT_EQ(Window->ZoneLbl->mapTo(Window->LeftPanel, QPoint(0, 0)), QPoint(46, 87));
    EXPECT_EQ(Window->RoomLbl->mapTo(Window->LeftPanel, QPoint(0, 0)), QPoint(46, 102));
    EXPECT_EQ(Window->DestLbl1->mapTo(Window->RightPanel, QPoint(0, 0)), QPoint(46, 87));
    // The Repair button keeps to the bottom-left corner when the window grows.
    Window->resize(700, 400);
    QApplication::processEvents();
    EXPECT_EQ(Window->RepairBtn->pos().x(), 6);
    EXPECT_EQ(Window->LeftPanel->height() - Window->RepairBtn->geometry().bottom() - 1, 6);
}

// Calling ShowProgress makes Cancel visible and so part of the walk. The walk follows
// nextInFocusChain from the first field and keeps only widgets that take tab focus, are visible in
// the window and are enabled. It stops when the chain wraps round, or after 30 widgets so that a
// chain that never returns still ends.
TEST_F(WindowLayout, TabWalksEveryControlColumnByColumn)
{
    // The six fields keep their order; each Browse button follows its file
    // field, Repair closes the source column, Go and Swap stand between the
    // columns, and Cancel comes last while a run shows it.
    Window->ShowProgress(QStringLiteral("Working"));
    const std::vector<QWidget*> expected = {Window->SourceFilename->Edit(),
                                            Window->SourceFilename->BrowseButton(),
                                            Window->SourcePath->Edit(),
                                            Window->SourceFormat->Combo(),
                                            Window->RepairBtn,
                                            Window->GoBtn,
                                            Window->SwapBtn,
                                            Window->DestFilename->Edit(),
                                            Window->DestFilename->BrowseButton(),
                                            Window->DestPath->Edit(),
                                            Window->DestFormat->Combo(),
                                            Window->CancelBtn};
    std::vector<QWidget*> walked;
    QWidget* w = expected.front();
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(Window.get()) && w->isEnabled())
            walked.push_back(w);
        w = w->nextInFocusChain();
    } while (w != expected.front() && walked.size() < 30);
    EXPECT_EQ(walked, expected);
}

// Focus events are sent straight to each row's focus proxy. Each row is checked both in and out,
// so a bold caption can't carry over to the next row.
TEST_F(WindowLayout, CaptionTurnsBoldWhileItsFieldHasFocus)
{
    for (TLabeledField* row : std::initializer_list<TLabeledField*>{
             Window->SourceFilename, Window->SourcePath, Window->SourceFormat, Window->DestFilename,
             Window->DestPath, Window->DestFormat}) {
        QWidget* field = row->focusProxy();
        ASSERT_NE(field, nullptr);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(field, &in);
        EXPECT_TRUE(row->LabelBold()) << row->objectName().toStdString();
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
        EXPECT_FALSE(row->LabelBold()) << row->objectName().toStdString();
    }
}

TEST_F(WindowLayout, StatusBarOperations)
{
    // ShowProgress resets the value to 0 but keeps the maximum. The status text always carries a
    // leading space, and an empty text leaves just that space.
    Window->ProgressBar->setMaximum(40);
    Window->ProgressBar->setValue(30);
    Window->ShowProgress(QStringLiteral("Working"));
    EXPECT_EQ(Status(), " Working");
    EXPECT_TRUE(Window->ProgressBar->isVisible());
    EXPECT_TRUE(Window->CancelBtn->isVisible());
    EXPECT_EQ(Window->ProgressBar->value(), 0);
    EXPECT_EQ(Window->ProgressBar->maximum(), 40);  // kept
    Window->HideProgress();
    EXPECT_FALSE(Window->ProgressBar->isVisible());
    EXPECT_FALSE(Window->CancelBtn->isVisible());
    Window->SetStatus(QString());
    EXPECT_EQ(Status(), " ");
    Window->ShowVersion();
    EXPECT_EQ(Status(), " Version 1.03");
}

// Handle 1 lies between the source column and the right side, and it is 8 pixels wide. A click is
// a press and a release sent to the handle. The first click in the hot zone closes the first pane
// to size 0, and the second restores its former width. A click at (4, 2), outside the zone,
// changes nothing.
TEST_F(WindowLayout, HotZoneClosesAndReopensTheSourceColumn)
{
    THotZoneSplitter* splitter = Window->Splitter;
    QSplitterHandle* handle = splitter->handle(1);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->width(), 8);
    const int width = Window->LeftPanel->width();
    const QPoint hot = THotZoneSplitter::HotZoneRect(handle->rect()).center();
    auto clickAt = [&](QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, handle->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, handle->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &release);
    };
    clickAt(hot);
    EXPECT_TRUE(splitter->FirstPaneClosed());
    EXPECT_EQ(splitter->sizes().value(0), 0);
    clickAt(hot);
    EXPECT_FALSE(splitter->FirstPaneClosed());
    EXPECT_EQ(splitter->sizes().value(0), width);
    // A click outside the hot zone leaves the column alone.
    clickAt(QPoint(handle->width() / 2, 2));
    EXPECT_EQ(splitter->sizes().value(0), width);
}

}  // namespace
