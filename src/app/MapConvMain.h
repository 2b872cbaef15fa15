#pragma once
// The program's one window, ConvMain: a source column and a destination
// column, each naming a map file with its folder and format, the Go, Swap and
// Repair commands, and a status bar that shows the version, the progress of
// a run with its Cancel button, and the outcome.  The window is the observer
// of the runs it starts (RunProtocol.h).

#include "db/TZConnection.h"
#include "engine/MapFormat.h"
#include "engine/RunProtocol.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class IFileDialogs;
class IMessageBoxes;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class TFileNameEdit;
class THeaderStrip;
class THotZoneSplitter;
class TLabeledCombo;
class TLabeledEdit;
class TMapPasswords;

class TExplorerButton;

class TConvMain : public QMainWindow, public RunObserver {
    Q_OBJECT
public:
    // Boxes and dialogs default to the real, modal ones; the window does not
    // own what it is given.
    explicit TConvMain(IMessageBoxes* Boxes = nullptr, IFileDialogs* Dialogs = nullptr,
                       QWidget* Parent = nullptr);
    ~TConvMain() override;

    // --- status bar --------------------------------------------------------
    // Panel 0 := " " + Text, repainted at once.
    void SetStatus(const QString& Text);
    // Bar to 0 (its maximum kept), progress panel shown, status text set.
    void ShowProgress(const QString& Text);
    void HideProgress();
    // The program's version ("Version 1.03") in panel 0.
    void ShowVersion();
    QString StatusText() const;

    // --- selection ---------------------------------------------------------
    // The path field's text followed directly by the file field's text.
    std::string GetSourceFile() const;
    std::string GetDestFile() const;
    MapFormat SourceMapFormat() const;
    MapFormat DestMapFormat() const;
    bool SourceDBOpen() const { return SourceDB->Connected(); }
    bool DestDBOpen() const { return DestDB->Connected(); }
    // Names the source map as if its full name had been typed into the
    // source file field: the format follows the extension of an existing
    // file, the map is inspected and a destination is derived from it.  For
    // the map named on the command line; needs the shown window.
    void SelectSourceFile(const std::string& FullName);

    // --- a run's observer (MapConvRun.cpp) ----------------------------------
    void Progress(const std::string& Text, int Position, int Maximum) override;
    // Set by Cancel; cleared when a run starts and after it.
    bool CancelRequested() override { return FCancelRequested; }
    // Runs the window's event loop: the only moments it can repaint and take
    // a Cancel during a run.
    void ProcessPendingEvents() override;
    // Shown in a modal message; the run goes on.
    void RecordError(const std::string& Message) override;
    std::optional<std::string> PasswordRequest(const std::string& FileName, bool Wrong) override;
    void RunEnded(const RunSummary& Summary) override { FLastRun = Summary; }

    // --- the window's controls ------------------------------------------------
    QWidget* MainPanel = nullptr;
    QWidget* TopPanel = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* cxLabel1 = nullptr;
    QWidget* LeftPanel = nullptr;
    THeaderStrip* cxHeader1 = nullptr;
    TFileNameEdit* SourceFilename = nullptr;
    TLabeledEdit* SourcePath = nullptr;
    TLabeledCombo* SourceFormat = nullptr;
    QLabel* ZoneLbl = nullptr;
    QLabel* RoomLbl = nullptr;
    TExplorerButton* RepairBtn = nullptr;
    THotZoneSplitter* Splitter = nullptr;
    QWidget* MainRight = nullptr;
    QWidget* CenterPanel = nullptr;
    TExplorerButton* GoBtn = nullptr;
    TExplorerButton* SwapBtn = nullptr;
    QWidget* MarginPanel = nullptr;
    QWidget* RightPanel = nullptr;
    THeaderStrip* cxHeader2 = nullptr;
    TFileNameEdit* DestFilename = nullptr;
    TLabeledEdit* DestPath = nullptr;
    TLabeledCombo* DestFormat = nullptr;
    QLabel* DestLbl1 = nullptr;
    QLabel* DestLbl2 = nullptr;
    QStatusBar* StatBar = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QWidget* dxStatusBar1Container1 = nullptr;
    QWidget* ProgressPanel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* CancelBtn = nullptr;

signals:
    // After every progress report has been shown.
    void ProgressShown(const QString& Text, int Position, int Maximum);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    enum class TSide { Source, Dest };

    // Construction (MapConvMain.cpp).
    QWidget* BuildTopPanel(QWidget* Parent);
    QWidget* BuildSourceColumn(QWidget* Parent);
    QWidget* BuildCentreColumn(QWidget* Parent);
    QWidget* BuildDestColumn(QWidget* Parent);
    void BuildStatusBar();
    void WireEvents();

    // Keyboard, assistive tools and dropped files (MapConvDesktop.cpp).
    void SetTabOrder();
    void SetAccessibleNames();
    void AcceptMapDrops();
    // Runs an event handler; an error that leaves it is shown in a box.
    void Guarded(const std::function<void()>& Handler);

    void FormShow();

    // Selection (MapConvSelection.cpp).
    TFileNameEdit* FileField(TSide Side) const;
    TLabeledEdit* PathField(TSide Side) const;
    void SelectFullName(TSide Side, const std::string& FullName);
    void CheckSource();
    void CheckDestination();
    void SourceFilenameChange();
    void DestFilenameChange();
    void SourceFormatChange();
    void DestFormatChange();
    void Browse(TSide Side);
    void SourceFilenameDialogExit(bool OK);
    void DestFilenameDialogExit(bool OK);
    void SwapBtnClick();

    // Running (MapConvRun.cpp).
    void GoBtnClick();
    void RepairBtnClick();
    void CancelBtnClick();
    void RunEngine(bool Repair);
    // Names the tables the last run skipped, after the run.
    void ShowSkippedTables();
    // Says how many values the run changed to fit their columns, if any.
    void ShowChangedValues();
    void SetRunButtonsEnabled(bool Enabled);
    void UpdateProgress(const QString& Text, int Position, int Maximum);

    bool FAllowChange = false;
    bool FCancelRequested = false;
    // What the last run did, however it ended.
    RunSummary FLastRun;
    // The passwords given for protected maps, asked for in a dialog.
    std::unique_ptr<TMapPasswords> FPasswords;
    // Where the keyboard focus was when a run disabled Go and Repair; it
    // goes back there afterwards (Qt moves it off a disabled button).
    QPointer<QWidget> FFocusBeforeRun;
    std::unique_ptr<TZConnection> SourceDB;
    std::unique_ptr<TZConnection> DestDB;
    std::unique_ptr<IMessageBoxes> ownBoxes_;
    std::unique_ptr<IFileDialogs> ownDialogs_;
    IMessageBoxes* boxes_;
    IFileDialogs* dialogs_;
};
