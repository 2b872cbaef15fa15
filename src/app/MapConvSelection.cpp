// The window's source and destination selection: the file, path and format
// fields of each side kept consistent, the inspection of the named maps, the
// Browse dialogs and Swap.
#include "app/MapConvMain.h"

#include "app/FileDialogs.h"
#include "app/FileNameEdit.h"
#include "app/LabeledCombo.h"
#include "app/MapFileNames.h"
#include "app/MapInspection.h"
#include "app/PasswordDialog.h"

#include <QLabel>

namespace {

// Q and S convert between std::string and QString for the engine's and the map helpers' functions.
QString Q(const std::string& Text)
{
    return QString::fromStdString(Text);
}

std::string S(const QString& Text)
{
    return Text.toStdString();
}

}  // namespace

// The two fields are joined directly. The path field holds a folder part ending in "/", as
// FolderPart gives it, so "/maps/" and "town.mdb" give "/maps/town.mdb".
std::string TConvMain::GetSourceFile() const
{
    return S(SourcePath->Text() + SourceFilename->Text());
}

std::string TConvMain::GetDestFile() const
{
    return S(DestPath->Text() + DestFilename->Text());
}

MapFormat TConvMain::SourceMapFormat() const
{
    return FormatAt(SourceFormat->ItemIndex());
}

MapFormat TConvMain::DestMapFormat() const
{
    return FormatAt(DestFormat->ItemIndex());
}

TFileNameEdit* TConvMain::FileField(TSide Side) const
{
    return Side == TSide::Source ? SourceFilename : DestFilename;
}

TLabeledEdit* TConvMain::PathField(TSide Side) const
{
    return Side == TSide::Source ? SourcePath : DestPath;
}

// The path is cleared while change reactions are off, so the new full name is not put after the
// old folder. Without this, "/old/" would be joined to "/maps/town.mdb".
void TConvMain::SelectFullName(TSide Side, const std::string& FullName)
{
    FAllowChange = false;
    PathField(Side)->SetText(QString());
    FAllowChange = true;
    // The side's change reaction runs inside this write when the text differs:
    // it inspects the whole name and splits it into the two fields.
    FileField(Side)->SetText(Q(FullName));
}

// Opens the source with the window's password requests. When it opens, the destination gets the
// other format and a sibling name: "/maps/town" with that format's extension. Then the full name
// is split back into path and file fields with reactions off. The zone and room counts are shown
// only while SourceDB stays connected.
void TConvMain::CheckSource()
{
    const std::string full = GetSourceFile();
    if (OpenMap(full, SourceMapFormat(), *SourceDB, FPasswords->Requests())) {
        const MapFormat destFormat = OtherFormat(SourceMapFormat());
        DestFormat->SetItemIndex(FormatIndex(destFormat));
        SelectFullName(TSide::Dest, ChangeExtension(full, kMapExtensions[FormatIndex(destFormat)]));
    }
    FAllowChange = false;
    SourceFilename->SetText(Q(FileNamePart(full)));
    SourcePath->SetText(Q(FolderPart(full)));
    FAllowChange = true;
    if (SourceDB->Connected()) {
        const TMapCounts counts = CountZonesAndRooms(*SourceDB);
        ZoneLbl->setText(QString::number(counts.Zones) + QStringLiteral(" Zones"));
        RoomLbl->setText(QString::number(counts.Rooms) + QStringLiteral(" Rooms"));
    } else {
        ZoneLbl->setText(QStringLiteral("File doesn't exist."));
        RoomLbl->clear();
    }
}

// Opens the destination only to learn whether a map is there, then closes it again. An existing
// map offers a backup as the first choice.
void TConvMain::CheckDestination()
{
    const std::string full = GetDestFile();
    // A protected map is a map to back up: its password is not asked for.
    const bool exists = OpenMap(full, DestMapFormat(), *DestDB);
    FAllowChange = false;
    DestPath->SetText(Q(FolderPart(full)));
    DestFilename->SetText(Q(FileNamePart(full)));
    FAllowChange = true;
    if (exists) {
        DestLbl1->setText(QStringLiteral("Backup existing file"));
        DestLbl2->setText(QStringLiteral("Create new file"));
    } else {
        DestLbl1->setText(QStringLiteral("Create new file"));
        DestLbl2->clear();
    }
    DestDB->Disconnect();
}

// Reactions are ignored while FAllowChange is false. FormatFromExt gives -1 for a missing file, 0
// for a foreign extension and 1 or 2 otherwise: an existing "town.dbm" gives 2 and selects format
// index 1.
void TConvMain::SourceFilenameChange()
{
    if (!FAllowChange)
        return;
    const int position = FormatFromExt(GetSourceFile());
    if (position > 0 && position - 1 != FormatIndex(SourceMapFormat()))
        SourceFormat->SetItemIndex(position - 1);
    CheckSource();
}

void TConvMain::DestFilenameChange()
{
    if (!FAllowChange)
        return;
    const int position = FormatFromExt(GetDestFile());
    if (position > 0 && position - 1 != FormatIndex(DestMapFormat()))
        DestFormat->SetItemIndex(position - 1);
    CheckDestination();
}

void TConvMain::SourceFormatChange()
{
    // FilterIndex is 1-based, one above the format's index.
    SourceFilename->FilterIndex = FormatIndex(SourceMapFormat()) + 1;
    if (SourceDB->Connected()) {
        // Only a source that is open moves on to its sibling of the other format.
        const QString name = SourceFilename->Text();
        const QString forced = Q(ForceExt(S(name), FormatIndex(SourceMapFormat()) + 1));
        if (forced != name)
            SourceFilename->SetText(forced);
    }
    CheckSource();
}

// Unlike the source, the destination always takes the extension of its format: "town.mdb" with the
// format at index 1 becomes "town.dbm". Writing that name runs the change reaction again.
void TConvMain::DestFormatChange()
{
    DestFilename->FilterIndex = FormatIndex(DestMapFormat()) + 1;
    const QString name = DestFilename->Text();
    const QString forced = Q(ForceExt(S(name), FormatIndex(DestMapFormat()) + 1));
    if (forced != name)
        DestFilename->SetText(forced);
    CheckDestination();
}

// Trailing slashes are removed from the initial name, so "maps//" is offered as "maps". An
// accepted name is selected whole, and the filter used in the dialog is kept for the next Browse.
void TConvMain::Browse(TSide Side)
{
    TFileNameEdit* field = FileField(Side);
    TBrowseRequest request;
    request.Title = field->DialogTitle;
    request.InitialName = field->Text();
    while (request.InitialName.endsWith(QLatin1Char('/')))
        request.InitialName.chop(1);
    request.InitialFolder = PathField(Side)->Text();
    request.Filter = field->Filter;
    request.FilterIndex = field->FilterIndex;
    const TBrowseResult result = dialogs_->Browse(this, request);
    if (result.Accepted) {
        SelectFullName(Side, S(result.FileName));
        field->FilterIndex = result.FilterIndex;
    }
    if (Side == TSide::Source)
        SourceFilenameDialogExit(result.Accepted);
    else
        DestFilenameDialogExit(result.Accepted);
}

// Filter 1 or 2 selects format index 0 or 1. Any other filter, such as a third "all files" entry,
// leaves the format to follow the chosen file's extension.
void TConvMain::SourceFilenameDialogExit(bool OK)
{
    if (!OK)
        return;
    const int filterIndex = SourceFilename->FilterIndex;
    if (filterIndex == 1 || filterIndex == 2)
        SourceFormat->SetItemIndex(filterIndex - 1);  // the format follows the filter browsed with
    else
        SourceFilenameChange();
}

void TConvMain::DestFilenameDialogExit(bool OK)
{
    if (!OK)
        return;
    const int filterIndex = DestFilename->FilterIndex;
    if (filterIndex == 1 || filterIndex == 2)
        DestFormat->SetItemIndex(filterIndex - 1);
    else
        DestFilenameChange();
}

// Both names are read before either side is written, because each SelectFullName runs that side's
// reactions. The source is written last, so its CheckSource may derive the destination again from
// the new source.
void TConvMain::SwapBtnClick()
{
    const std::string source = GetSourceFile();
    const std::string dest = GetDestFile();
    SourceDB->Disconnect();
    DestDB->Disconnect();
    SelectFullName(TSide::Dest, source);
    SelectFullName(TSide::Source, dest);
}
