// Go, Repair and Cancel from the window: the progress panel during a run, the
// outcome texts, the clean-up that always runs, and errors shown after it.
#include "AppTestKit.h"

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
                         [this](const QString& Text, int, int) {
                             Reports.push_back(Text.toStdString());
                             During.push_back(State());
                             if (OnReport)
                                 OnReport(Text.toStdString());
                         });
    }

    TWindowState State() const
    {
        return {Window->dxStatusBar1Container1->isVisible(), Window->GoBtn->isEnabled(),
                Window->RepairBtn->isEnabled(), CancelRequested, Status()};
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
        ASSERT_EQ(Window->DestMapFormat(), 1);
    }

    // The driver's reports per table, without the row transfer's per-record
    // "Converting <table>..." progress.
    std::vector<std::string> TableReports() const
    {
        std::vector<std::string> out;
        for (const std::string& r : Reports)
            if (r.size() < 3 || r.compare(r.size() - 3, 3, "...") != 0)
                out.push_back(r);
        return out;
    }

    std::vector<std::string> Reports;
    std::vector<TWindowState> During;
    std::function<void(const std::string&)> OnReport;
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
    // Three reports per table, in the order the store lists its tables, and
    // one per copied record (2 zones and 3 rooms) from the row transfer.
    const std::vector<std::string> tableReports = TableReports();
    ASSERT_EQ(tableReports.size(), 6u);
    for (std::size_t table = 0; table < 2; ++table) {
        const std::string name = tableReports[table * 3].substr(std::string("Reading ").size());
        EXPECT_TRUE(name == "ZoneTbl" || name == "ObjectTbl") << name;
        EXPECT_EQ(tableReports[table * 3], "Reading " + name);
        EXPECT_EQ(tableReports[table * 3 + 1], "Converting " + name);
        EXPECT_EQ(tableReports[table * 3 + 2], "Indexing " + name);
    }
    EXPECT_EQ(Reports.size(), 6u + 2u + 3u);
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
    EXPECT_EQ(Window->DestMapFormat(), 0);
}

TEST_F(Running, StatusTextsArePaintedAtOnceFromStartToOutcome)
{
    SelectTesselCopy();
    ASSERT_TRUE(Window->SourceDBOpen());
    TPaintedTexts painted(Window->StatusPanel0);
    bool sourceOpenDuringRun = true;
    OnReport = [&](const std::string&) { sourceOpenDuringRun = sourceOpenDuringRun && Window->SourceDBOpen(); };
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
    EXPECT_EQ(TableReports().size(), 6u);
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
        if (Text.rfind("Converting ", 0) == 0 && Boxes.Messages.empty() && RecordErrorHandler)
            RecordErrorHandler("Error converting record 3 of table ZoneTbl\r\nconstraint failed");
    };
    Click(Window->GoBtn);
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0], "Error converting record 3 of table ZoneTbl\r\nconstraint failed");
    EXPECT_TRUE(Boxes.Errors.empty());
    EXPECT_EQ(Status(), " Conversion successful!");
    // The window lets the engine run its event loop between records.
    ASSERT_TRUE(static_cast<bool>(ProcessPendingEvents));
}

TEST_F(Running, ProgressReportsChangeOnlyWhatTheyCarry)
{
    SelectTesselCopy();
    Click(Window->GoBtn);
    ASSERT_TRUE(static_cast<bool>(ProgressCallback));  // left installed after the run
    QProgressBar* bar = Window->ProgressBar;

    ReportProgress("Converting ObjectTbl", 7, 40);
    EXPECT_EQ(Status(), " Converting ObjectTbl");
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 7);

    ReportProgress("", -1, 0);  // nothing to change
    EXPECT_EQ(Status(), " Converting ObjectTbl");
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 7);

    ReportProgress("Indexing ObjectTbl", 0, 0);  // text, bar to 0, maximum kept
    EXPECT_EQ(Status(), " Indexing ObjectTbl");
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 0);

    ReportProgress("", 12, -5);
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

} // namespace
