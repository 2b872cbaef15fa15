// The window on the desktop: the order in which Tab walks its controls,
// their names for assistive tools, and map files dropped onto its columns.
#include "app/MapConvMain.h"

#include "app/FileNameEdit.h"
#include "app/LabeledCombo.h"
#include "app/MapDropTarget.h"
#include "controls/explbtn.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

void TConvMain::SetTabOrder()
{
    // Column by column, as the window reads: the source fields with their
    // Browse button and Repair, then Go and Swap, then the destination, and
    // Cancel while a run shows it.  The six fields keep their own order.
    QWidget* const order[] = {SourceFilename->Edit(),
                              SourceFilename->BrowseButton(),
                              SourcePath->Edit(),
                              SourceFormat->Combo(),
                              RepairBtn,
                              GoBtn,
                              SwapBtn,
                              DestFilename->Edit(),
                              DestFilename->BrowseButton(),
                              DestPath->Edit(),
                              DestFormat->Combo(),
                              CancelBtn};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TConvMain::SetAccessibleNames()
{
    LeftPanel->setAccessibleName(QStringLiteral("Source"));
    RightPanel->setAccessibleName(QStringLiteral("Destination"));
    const struct {
        QWidget* Control;
        const char* Name;
    } names[] = {
        {SourceFilename->Edit(), "Source file"},
        {SourceFilename->BrowseButton(), "Browse for the source file"},
        {SourcePath->Edit(), "Source path"},
        {SourceFormat->Combo(), "Source format"},
        {DestFilename->Edit(), "Destination file"},
        {DestFilename->BrowseButton(), "Browse for the destination file"},
        {DestPath->Edit(), "Destination path"},
        {DestFormat->Combo(), "Destination format"},
        {ProgressBar, "Progress"},
        {Image1, "Quenmark Map Conversion"},
    };
    for (const auto& [control, name] : names)
        control->setAccessibleName(QString::fromLatin1(name));
    // Qt before 6.5 names a selector after its value and reads only the
    // description of it.
    for (TLabeledCombo* selector : {SourceFormat, DestFormat})
        selector->Combo()->setAccessibleDescription(selector->Combo()->accessibleName());
}

void TConvMain::AcceptMapDrops()
{
    auto* source = new TMapDropTarget(LeftPanel);
    connect(source, &TMapDropTarget::FileDropped, this, [this](const QString& Name) {
        Guarded([&] { SelectFullName(TSide::Source, Name.toStdString()); });
    });
    auto* dest = new TMapDropTarget(RightPanel);
    connect(dest, &TMapDropTarget::FileDropped, this, [this](const QString& Name) {
        Guarded([&] { SelectFullName(TSide::Dest, Name.toStdString()); });
    });
}

void TConvMain::SelectSourceFile(const std::string& FullName)
{
    SelectFullName(TSide::Source, FullName);
}
