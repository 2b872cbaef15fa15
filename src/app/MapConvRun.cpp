// The window's side of a conversion or repair run: hand the chosen names and
// formats to the engine, follow its progress in the status bar, report the
// outcome, and come back to idle whatever way the run ended.
#include "app/MapConvMain.h"

#include "app/MapFileNames.h"
#include "app/MessageBoxes.h"
#include "app/PasswordDialog.h"
#include "app/WindowControls.h"
#include "controls/explbtn.h"
#include "engine/DBConvert.h"

#include <QCoreApplication>
#include <QStringList>
#include <QProgressBar>
#include <optional>

namespace {

// The status texts of one kind of run: Starting is put before the source's file name when the run
// begins, and RunEngine shows one of the other three as the final status, chosen by how the run
// ended.
struct TRunTexts {
    const char* Starting;  // followed by the source's file name
    const char* Succeeded;
    const char* Aborted;
    const char* Failed;
};

constexpr TRunTexts kConvertTexts = {"Converting map ", "Conversion successful!", "Conversion aborted",
                                     "Conversion failed"};
constexpr TRunTexts kRepairTexts = {"Repairing map ", "Repair successful!", "Repair aborted",
                                    "Repair failed"};
// The engine did nothing: no file at the source's name.
constexpr const char* kSourceMissing = "Source map not found";

}  // namespace

void TConvMain::GoBtnClick()
{
    RunEngine(false);
}

void TConvMain::RepairBtnClick()
{
    RunEngine(true);
}

// Only sets the flag. RunEngine clears it before and after each run, and reads it afterwards to
// tell an aborted run from a failed one.
void TConvMain::CancelBtnClick()
{
    FCancelRequested = true;
}

// Hands the text to UpdateProgress as a QString; the position and maximum go through unchanged.
void TConvMain::Progress(const std::string& Text, int Position, int Maximum)
{
    UpdateProgress(QString::fromStdString(Text), Position, Maximum);
}

// Lets queued window events, such as a click on Cancel, be handled while the run holds the thread.
void TConvMain::ProcessPendingEvents()
{
    QCoreApplication::processEvents();
}

void TConvMain::RecordError(const std::string& Message)
{
    boxes_->ShowMessage(this, QString::fromStdString(Message));
}

// Known passwords are given again without a dialog, and maps refused since the last ForgetRefusals
// get no answer.
std::optional<std::string> TConvMain::PasswordRequest(const std::string& FileName, bool Wrong)
{
    return FPasswords->Request(FileName, Wrong);
}

// The focused widget is remembered before the buttons are disabled, so that focus can go back to
// it when they are enabled again at the end of the run.
void TConvMain::SetRunButtonsEnabled(bool Enabled)
{
    if (!Enabled)
        FFocusBeforeRun = focusWidget();
    GoBtn->SetEnabled(Enabled);
    RepairBtn->SetEnabled(Enabled);
    if (Enabled && FFocusBeforeRun)
        FFocusBeforeRun->setFocus();
}

void TConvMain::RunEngine(bool Repair)
{
    const TRunTexts& texts = Repair ? kRepairTexts : kConvertTexts;
    // Both inspection connections are closed before the engine opens the files; CheckDestination
    // and CheckSource reopen them once the run is over.
    DestDB->Disconnect();
    SourceDB->Disconnect();
    // A map whose password dialog was cancelled during an inspection is asked for again by this
    // run.
    FPasswords->ForgetRefusals();
    // The run keeps the names and formats it starts with, whatever the
    // fields show while it goes on.
    const std::string source = GetSourceFile();
    const std::string dest = GetDestFile();
    const MapFormat sourceFormat = SourceMapFormat();
    const MapFormat destFormat = DestMapFormat();
    ShowProgress(QString::fromLatin1(texts.Starting) + QString::fromStdString(FileNamePart(source)));
    SetRunButtonsEnabled(false);

    // If the engine throws, outcome keeps SourceMissing, and error, not outcome, then chooses the
    // status.
    RunOutcome outcome = RunOutcome::SourceMissing;
    std::optional<QString> error;
    // A Cancel left over from before this run must not turn a failure of this run into an abort.
    FCancelRequested = false;
    // Every exception is caught, so the window always comes back to idle: the status is set, the
    // buttons are enabled and both sides are checked again.
    try {
        outcome = Repair ? RepairMap(source, sourceFormat, *this).Outcome
                         : ConvertMap({source, dest, sourceFormat, destFormat}, *this).Outcome;
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    } catch (...) {
        error = QStringLiteral("Unknown error");
    }

    // Cancelled, or an error after a Cancel, shows Aborted; any other error shows Failed; Finished
    // shows Succeeded; any other outcome shows kSourceMissing.
    HideProgress();
    // A Cancel that came too late for a run that finished is no abort; one
    // that came before a failure is.
    if (outcome == RunOutcome::Cancelled || (error && FCancelRequested))
        SetStatus(QString::fromLatin1(texts.Aborted));
    else if (error)
        SetStatus(QString::fromLatin1(texts.Failed));
    else if (outcome == RunOutcome::Finished)
        SetStatus(QString::fromLatin1(texts.Succeeded));
    else
        SetStatus(QString::fromLatin1(kSourceMissing));
    FCancelRequested = false;
    SetRunButtonsEnabled(true);
    // The run may have created or changed files, so both sides are inspected again. CheckSource
    // may also set the destination's format and name again from the source.
    CheckDestination();
    CheckSource();
    // The modal error box comes only after the window is idle again, followed by the notes about
    // skipped tables and changed values.
    if (error)
        boxes_->ShowError(this, *error);
    ShowSkippedTables();
    ShowChangedValues();
}

// Builds at most two paragraphs, for tables with a blank in their name and for linked tables, and
// shows them in one box separated by an empty line. No box is shown when both lists in FLastRun
// are empty.
void TConvMain::ShowSkippedTables()
{
    QStringList parts;
    if (!FLastRun.SkippedTables.empty()) {
        QString text = QStringLiteral("These tables were skipped, as their names hold a blank:");
        for (const std::string& name : FLastRun.SkippedTables)
            text += QStringLiteral("\n") + QString::fromStdString(name);
        parts << text;
    }
    if (!FLastRun.LinkedTables.empty()) {
        QString text = QStringLiteral("These linked tables were skipped, as their rows are in another file:");
        for (const TLinkedTable& link : FLastRun.LinkedTables)
            text += QStringLiteral("\n") + QString::fromStdString(link.Name) + QStringLiteral(" (") +
                    (link.Target.empty() ? QStringLiteral("another database")
                                         : QString::fromStdString(link.Target)) +
                    QStringLiteral(")");
        parts << text;
    }
    if (!parts.isEmpty())
        boxes_->ShowMessage(this, parts.join(QStringLiteral("\n\n")));
}

// No box for 0; "1 value was changed…" for 1; for 3, "3 values were changed to fit their columns;
// see the log."
void TConvMain::ShowChangedValues()
{
    long long n = FLastRun.ChangedValues;
    if (n == 0)
        return;
    boxes_->ShowMessage(
        this, n == 1 ? QStringLiteral("1 value was changed to fit its column; see the log.")
                     : QStringLiteral("%1 values were changed to fit their columns; see the log.").arg(n));
}

// An empty Text keeps the status, a Maximum of 0 or less keeps the bar's maximum, and a negative
// Position keeps its value. A Position above the maximum is clamped, so 150 with a maximum of 100
// shows 100. repaint draws the bar at once, without waiting for the event loop.
void TConvMain::UpdateProgress(const QString& Text, int Position, int Maximum)
{
    if (!Text.isEmpty())
        SetStatus(Text);
    if (Maximum > 0)
        ProgressBar->setMaximum(Maximum);
    if (Position >= 0)
        ProgressBar->setValue(std::min(Position, ProgressBar->maximum()));
    ProgressBar->repaint();
    emit ProgressShown(Text, Position, Maximum);
}
