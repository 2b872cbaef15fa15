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
#include <QPointer>
#include <QStringList>
#include <QProgressBar>
#include <optional>

namespace {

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

// The window whose handlers the engine calls; cleared when it goes away.
QPointer<TConvMain> HookedWindow;

}  // namespace

void TConvMain::GoBtnClick()
{
    RunEngine(false);
}

void TConvMain::RepairBtnClick()
{
    RunEngine(true);
}

void TConvMain::CancelBtnClick()
{
    CancelRequested = true;
}

void TConvMain::InstallEngineHooks()
{
    HookedWindow = this;
    ProgressCallback = [](const std::string& Text, int Position, int Maximum) {
        if (HookedWindow)
            HookedWindow->ProgressEvent(Text, Position, Maximum);
    };
    // The only moments the window can repaint and take a Cancel during a run.
    ProcessPendingEvents = [] { QCoreApplication::processEvents(); };
    RecordErrorHandler = [](const std::string& Message) {
        if (HookedWindow)
            HookedWindow->boxes_->ShowMessage(HookedWindow, QString::fromStdString(Message));
    };
}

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
    DestDB->Disconnect();
    SourceDB->Disconnect();
    InstallEngineHooks();
    if (TMapPasswords* passwords = WindowPasswords())
        passwords->ForgetRefusals();
    // The run keeps the names and formats it starts with, whatever the
    // fields show while it goes on.
    const std::string source = GetSourceFile();
    const std::string dest = GetDestFile();
    const MapFormat sourceFormat = SourceMapFormat();
    const MapFormat destFormat = DestMapFormat();
    ShowProgress(QString::fromLatin1(texts.Starting) + QString::fromStdString(FileNamePart(source)));
    SetRunButtonsEnabled(false);

    bool done = false;
    std::optional<QString> error;
    try {
        CancelRequested = false;
        done = Repair ? RepairMap(source, sourceFormat)
                      : ConvertMap(source, dest, sourceFormat, destFormat, false);
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    } catch (...) {
        error = QStringLiteral("Unknown error");
    }

    HideProgress();
    if (CancelRequested)
        SetStatus(QString::fromLatin1(texts.Aborted));
    else if (error)
        SetStatus(QString::fromLatin1(texts.Failed));
    else if (done)
        SetStatus(QString::fromLatin1(texts.Succeeded));
    else
        SetStatus(QString::fromLatin1(kSourceMissing));
    CancelRequested = false;
    SetRunButtonsEnabled(true);
    CheckDestination();
    CheckSource();
    if (error)
        boxes_->ShowError(this, *error);
    ShowSkippedTables();
    ShowChangedValues();
}

void TConvMain::ShowSkippedTables()
{
    QStringList parts;
    if (!LastRun.SkippedTables.empty()) {
        QString text = QStringLiteral("These tables were skipped, as their names hold a blank:");
        for (const std::string& name : LastRun.SkippedTables)
            text += QStringLiteral("\n") + QString::fromStdString(name);
        parts << text;
    }
    if (!LastRun.LinkedTables.empty()) {
        QString text = QStringLiteral("These linked tables were skipped, as their rows are in another file:");
        for (const TLinkedTable& link : LastRun.LinkedTables)
            text += QStringLiteral("\n") + QString::fromStdString(link.Name) + QStringLiteral(" (") +
                    (link.Target.empty() ? QStringLiteral("another database")
                                         : QString::fromStdString(link.Target)) +
                    QStringLiteral(")");
        parts << text;
    }
    if (!parts.isEmpty())
        boxes_->ShowMessage(this, parts.join(QStringLiteral("\n\n")));
}

void TConvMain::ShowChangedValues()
{
    long long n = LastRun.ChangedValues;
    if (n == 0)
        return;
    boxes_->ShowMessage(
        this, n == 1 ? QStringLiteral("1 value was changed to fit its column; see the log.")
                     : QStringLiteral("%1 values were changed to fit their columns; see the log.").arg(n));
}

void TConvMain::ProgressEvent(const std::string& Text, int Position, int Maximum)
{
    UpdateProgress(QString::fromStdString(Text), Position, Maximum);
}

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
