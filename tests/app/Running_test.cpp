// Go, Repair and Cancel from the window: the progress panel during a run, the
// outcome texts, the clean-up that always runs, and errors shown after it.
#include "AppTestKit.h"

#include "controls/explbtn.h"

#include "app/MapInspection.h"
#include "engine/DBConvert.h"

#include <QProgressBar>
#include <QPushButton>
#include <filesystem>

using namespace apptest;

namespace {

// The texts a label had each time it was painted, in order, without repeats.
class TPaintedTexts : public QObject {
public:
    explicit TPaintedTexts(QLabel* Label) : label_(Label) { Label->installEventFilter(this); }
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == label_ && Event->type() == QEvent::Paint) {
            const std::string text = label_->text().toStdString();
            if (Texts.empty() || Texts.back() != text)
                Texts.push_back(text);
        }
        return false;
    }
    std::vector<std::string> Texts;

private:
    QLabel* label_;
};

// What the window looked like at one moment.
struct TWindowState {
    bool progressShown = false;
    bool goEnabled = false;
    bool repairEnabled = false;
    bool cancelRequested = false;
    std::string status;
};

class Running : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        QObject::connect(Window.get(), &TConvMain::ProgressShown, Window.get(),
                         [this](const QString& Text, int, int Maximum) {
                             // The driver's per-table reports; the row counts
                             // of a table carry its record total.
                             LastMaximum = Maximum;
                             if (Maximum <= 0)
                                 Reports.push_back(Text.toStdString());
                             During.push_back(State());
                             if (OnReport)
                                 OnReport(Text.toStdString());
                         });
    }

    TWindowState State() const
    {
        return {Window->dxStatusBar1Container1->isVisible(), Window->GoBtn->Enabled(),
                Window->RepairBtn->Enabled(), Window->CancelRequested(), Status()};
    }

    void ExpectIdle() const
    {
        const TWindowState now = State();
        EXPECT_FALSE(now.progressShown);
        EXPECT_TRUE(now.goEnabled);
        EXPECT_TRUE(now.repairEnabled);
        EXPECT_FALSE(now.cancelRequested);
    }

    // Source town.dbm (zones 2, rooms 3), destination copy.dbm, both Tessel.
    void SelectTesselCopy()
    {
        MakeTesselMap(InDir("town.dbm"), 2, 3);
        BrowseSource(InDir("town.dbm"), 2);
        AimAtCopy();
    }
    // After a run the destination is derived from the source again; point
    // it back at copy.dbm.
    void AimAtCopy()
    {
        BrowseDest(InDir("copy.dbm"), 2);
        ASSERT_EQ(DestFile(), "copy.dbm");
        ASSERT_EQ(Window->DestMapFormat(), kTesselFormat);
    }

    std::vector<std::string> Reports;  // the per-table texts reported, in order
    std::vector<TWindowState> During;  // the window at every report
    std::function<void(const std::string&)> OnReport;
    int LastMaximum = 0;  // of the report being handled
};

TEST_F(Running, GoConvertsAndComesBackIdleWithTheDerivedDestination)
{
    SelectTesselCopy();
    Click(Window->GoBtn);

    EXPECT_EQ(Status(), " Conversion successful!");
    ExpectIdle();
    EXPECT_TRUE(Boxes.Errors.empty());
    EXPECT_TRUE(std::filesystem::exists(InDir("copy.dbm")));
    // The engine's reports reached the status bar while the run was going.
    // Three reports per table, in the order the store lists its tables.
    ASSERT_EQ(Reports.size(), 6u);
    for (std::size_t table = 0; table < 2; ++table) {
        const std::string name = Reports[table * 3].substr(std::string("Reading ").size());
        EXPECT_TRUE(name == "ZoneTbl" || name == "ObjectTbl") << name;
        EXPECT_EQ(Reports[table * 3], "Reading " + name);
        EXPECT_EQ(Reports[table * 3 + 1], "Converting " + name);
        EXPECT_EQ(Reports[table * 3 + 2], "Indexing " + name);
    }
    ASSERT_FALSE(During.empty());
    for (const TWindowState& s : During) {
        EXPECT_TRUE(s.progressShown);
        EXPECT_FALSE(s.goEnabled);
        EXPECT_FALSE(s.repairEnabled);
    }
    EXPECT_EQ(During.front().status, " " + Reports.front());
    // Afterwards both sides are looked at again: the source opens, so the
    // destination is the one derived from it, not the one just written.
    EXPECT_TRUE(Window->SourceDBOpen());
    EXPECT_EQ(Zone(), "2 Zones");
    EXPECT_EQ(DestFile(), "town.mdb");
    EXPECT_EQ(Window->DestMapFormat(), kHarrowFormat);
}

TEST_F(Running, StatusTextsArePaintedAtOnceFromStartToOutcome)
{
    SelectTesselCopy();
    ASSERT_TRUE(Window->SourceDBOpen());
    TPaintedTexts painted(Window->StatusPanel0);
    bool sourceOpenDuringRun = true;
    OnReport = [&](const std::string&) {
        sourceOpenDuringRun = sourceOpenDuringRun && Window->SourceDBOpen();
    };
    Window->ProgressBar->setValue(5);
    Click(Window->GoBtn);
    EXPECT_FALSE(sourceOpenDuringRun);  // the window holds no connection during the run
    // Every status text was on screen before the run went on, without
    // waiting for the event loop.
    ASSERT_GE(painted.Texts.size(), 3u);
    EXPECT_EQ(painted.Texts.front(), " Converting map town.dbm");
    EXPECT_EQ(painted.Texts[1], " " + Reports.front());
    EXPECT_EQ(Reports.front().rfind("Reading ", 0), 0u);
    EXPECT_EQ(painted.Texts.back(), " Conversion successful!");
}

TEST_F(Running, GoAndRepairCannotStartASecondRunDuringOne)
{
    SelectTesselCopy();
    int clicks = 0;
    OnReport = [&](const std::string&) {
        if (clicks++ == 0) {
            Click(Window->GoBtn);
            Click(Window->RepairBtn);
        }
    };
    Click(Window->GoBtn);
    EXPECT_EQ(Reports.size(), 6u);  // one run's reports, nothing nested
    EXPECT_EQ(Status(), " Conversion successful!");
    EXPECT_FALSE(std::filesystem::exists(InDir("town_bak.dbm")));  // no repair ran
}

TEST_F(Running, ClosingTheWindowDuringARunLetsTheRunFinish)
{
    SelectTesselCopy();
    OnReport = [&](const std::string& Text) {
        if (Text.rfind("Reading ", 0) == 0 && Window->isVisible())
            Window->close();
    };
    Click(Window->GoBtn);
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(Reports.size(), 6u);
    EXPECT_EQ(Status(), " Conversion successful!");
    ExpectIdle();
}

TEST_F(Running, RepairRebuildsTheSourceInPlace)
{
    MakeTesselMap(InDir("town.dbm"), 2, 3);
    BrowseSource(InDir("town.dbm"), 2);
    TPaintedTexts painted(Window->StatusPanel0);
    Click(Window->RepairBtn);
    ASSERT_FALSE(painted.Texts.empty());
    EXPECT_EQ(painted.Texts.front(), " Repairing map town.dbm");
    EXPECT_EQ(Status(), " Repair successful!");
    ExpectIdle();
    EXPECT_TRUE(Boxes.Errors.empty());
    EXPECT_TRUE(std::filesystem::exists(InDir("town_bak.dbm")));
    EXPECT_TRUE(std::filesystem::exists(InDir("town.dbm")));
    EXPECT_FALSE(Reports.empty());
    EXPECT_EQ(SourceFile(), "town.dbm");
}

TEST_F(Running, CancelMidRunStopsAtTheNextCheckAndTheNextRunStartsClean)
{
    SelectTesselCopy();
    OnReport = [&](const std::string& Text) {
        if (Text.rfind("Converting ", 0) == 0 && Window->CancelBtn->isVisible())
            Click(Window->CancelBtn);
    };
    Click(Window->GoBtn);
    EXPECT_EQ(Status(), " Conversion aborted");
    ExpectIdle();
    // The run stopped after the first table's rows: no indexes, no second table.
    ASSERT_EQ(Reports.size(), 2u);
    EXPECT_EQ(Reports[1].rfind("Converting ", 0), 0u);

    OnReport = nullptr;
    Reports.clear();
    AimAtCopy();
    Click(Window->GoBtn);
    EXPECT_EQ(Status(), " Conversion successful!");
    EXPECT_EQ(Reports.size(), 6u);
}

TEST_F(Running, CancelClickedWhileRowsAreCopiedStopsTheTransfer)
{
    MakeTesselMap(InDir("town.dbm"), 400, 1000);
    BrowseSource(InDir("town.dbm"), 2);
    AimAtCopy();
    // The click waits in the event queue like a user's, until the engine
    // lets the window handle its events between records.
    bool posted = false;
    OnReport = [&](const std::string&) {
        if (posted || LastMaximum <= 0)
            return;
        posted = true;
        const QPointF centre(Window->CancelBtn->width() / 2.0, Window->CancelBtn->height() / 2.0);
        const QPointF global = Window->CancelBtn->mapToGlobal(centre);
        QCoreApplication::postEvent(Window->CancelBtn,
                                    new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(Window->CancelBtn,
                                    new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    };
    Click(Window->GoBtn);
    ASSERT_TRUE(posted) << "the row transfer reported no record progress";
    EXPECT_EQ(Status(), " Conversion aborted");
    ExpectIdle();
    // The table being copied was cut short, no later table was read, and
    // nothing of the run was kept.
    ASSERT_GE(Reports.size(), 2u);
    EXPECT_EQ(Reports.back().rfind("Converting ", 0), 0u);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Dir()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"town.dbm"});
}

TEST_F(Running, EngineErrorIsShownAfterTheCleanUp)
{
    qmtest::WriteFile(InDir("bad.dbm"), "this is no SQLite file");
    BrowseSource(InDir("bad.dbm"), 2);
    ASSERT_EQ(Zone(), "File doesn't exist.");
    BrowseDest(InDir("out.dbm"), 2);
    TWindowState atBox;
    Boxes.OnBox = [&] { atBox = State(); };

    Click(Window->GoBtn);
    ASSERT_EQ(Boxes.Errors.size(), 1u);
    EXPECT_NE(Boxes.Errors[0].find("is not a valid SQLite database"), std::string::npos) << Boxes.Errors[0];
    EXPECT_NE(Boxes.Errors[0].find("nothing was changed"), std::string::npos) << Boxes.Errors[0];
    // The box came after the clean-up: the window was idle again.
    EXPECT_FALSE(atBox.progressShown);
    EXPECT_TRUE(atBox.goEnabled);
    EXPECT_TRUE(atBox.repairEnabled);
    EXPECT_FALSE(atBox.cancelRequested);
    EXPECT_EQ(atBox.status, " Conversion failed");
    ExpectIdle();
    EXPECT_NE(Status(), " Conversion successful!");

    // Repair of the same file fails the same way and says so.
    Click(Window->RepairBtn);
    ASSERT_EQ(Boxes.Errors.size(), 2u);
    EXPECT_EQ(Status(), " Repair failed");
    ExpectIdle();
}

TEST_F(Running, MissingSourceIsReportedPlainly)
{
    PasteText(Window->SourceFilename->Edit(), InDir("nowhere.dbm"));
    BrowseDest(InDir("out.dbm"), 2);
    Click(Window->GoBtn);
    EXPECT_EQ(Status(), " Source map not found");
    EXPECT_TRUE(Boxes.Errors.empty());
    EXPECT_TRUE(Reports.empty());
    EXPECT_FALSE(std::filesystem::exists(InDir("out.dbm")));
    ExpectIdle();

    Click(Window->RepairBtn);
    EXPECT_EQ(Status(), " Source map not found");
    ExpectIdle();
}

TEST_F(Running, RecordErrorsAreShownAsModalMessagesWhileTheRunGoesOn)
{
    SelectTesselCopy();
    OnReport = [&](const std::string& Text) {
        if (Text.rfind("Converting ", 0) == 0 && Boxes.Messages.empty())
            Window->RecordError("Error converting record 3 of table ZoneTbl\r\nconstraint failed");
    };
    Click(Window->GoBtn);
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0], "Error converting record 3 of table ZoneTbl\r\nconstraint failed");
    EXPECT_TRUE(Boxes.Errors.empty());
    EXPECT_EQ(Status(), " Conversion successful!");
}

TEST_F(Running, ProgressReportsChangeOnlyWhatTheyCarry)
{
    SelectTesselCopy();
    Click(Window->GoBtn);
    QProgressBar* bar = Window->ProgressBar;
    RunObserver& observer = *Window;

    observer.Progress("Converting ObjectTbl", 7, 40);
    EXPECT_EQ(Status(), " Converting ObjectTbl");
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 7);

    observer.Progress("", -1, 0);  // nothing to change
    EXPECT_EQ(Status(), " Converting ObjectTbl");
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 7);

    observer.Progress("Indexing ObjectTbl", 0, 0);  // text, bar to 0, maximum kept
    EXPECT_EQ(Status(), " Indexing ObjectTbl");
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 0);

    observer.Progress("", 12, -5);
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 12);

    // The next run starts at 0 with the maximum carried over.
    std::vector<std::pair<int, int>> bars;
    OnReport = [&](const std::string&) { bars.emplace_back(bar->value(), bar->maximum()); };
    AimAtCopy();
    Click(Window->GoBtn);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.front(), std::make_pair(0, 40));
}

TEST_F(Running, HarrowMapIntoItsDerivedTesselMap)
{
    std::filesystem::copy_file(qmtest::Fixture("format-corpus__reviews.mdb"), InDir("town.mdb"));
    std::filesystem::permissions(InDir("town.mdb"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    BrowseSource(InDir("town.mdb"), 1);
    ASSERT_EQ(DestFile(), "town.dbm");
    ASSERT_EQ(Dest1(), "Create new file");
    Click(Window->GoBtn);
    EXPECT_EQ(Status(), " Conversion successful!");
    EXPECT_TRUE(Boxes.Errors.empty()) << Boxes.Errors.front();
    ExpectIdle();
    // The destination now exists, so a second conversion would back it up.
    EXPECT_EQ(DestFile(), "town.dbm");
    EXPECT_EQ(Dest1(), "Backup existing file");
    EXPECT_EQ(Dest2(), "Create new file");
}

TEST_F(Running, TesselMapIntoItsDerivedHarrowMap)
{
    MakeTesselMap(InDir("town.dbm"), 2, 3);
    BrowseSource(InDir("town.dbm"), 2);
    ASSERT_EQ(DestFile(), "town.mdb");
    Click(Window->GoBtn);
    EXPECT_EQ(Status(), " Conversion successful!");
    EXPECT_TRUE(Boxes.Errors.empty()) << Boxes.Errors.front();
    EXPECT_EQ(Dest1(), "Backup existing file");
    // The new Harrow map opens with its counts once the sides are swapped.
    Click(Window->SwapBtn);
    EXPECT_EQ(SourceFile(), "town.mdb");
    EXPECT_EQ(Window->SourceMapFormat(), kHarrowFormat);
    EXPECT_EQ(Zone(), "2 Zones");
    EXPECT_EQ(Room(), "3 Rooms");
}

}  // namespace
