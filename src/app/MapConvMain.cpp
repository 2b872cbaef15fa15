/*
 * Builds the program's window and its status-bar helpers. The constructor falls back to its own
 * message boxes and file dialogs when none are given and sets the window font. It then assembles
 * the top strip, a splitter and the status bar; the splitter's first pane is the source column and
 * its second holds the centre buttons, a margin and the destination column. After that come tab
 * order, accessible names, drop targets and signal wiring. Each control signal reaches its handler
 * through Guarded, which shows any escaping exception in an error box, and a non-spontaneous show
 * runs FormShow.
 */
#include "app/MapConvMain.h"

#include "app/AppPictures.h"
#include "app/FileDialogs.h"
#include "app/FileNameEdit.h"
#include "app/HeaderStrip.h"
#include "app/HotZoneSplitter.h"
#include "app/LabeledCombo.h"
#include "app/LabeledEdit.h"
#include "app/MessageBoxes.h"
#include "app/PasswordDialog.h"
#include "app/VersionText.h"
#include "app/WindowControls.h"
#include "controls/explbtn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The window's starting size; the splitter's first pane widths are derived from its width.
constexpr QSize kClientSize(554, 290);
constexpr int kFontPixels = 11;  // Tahoma 8 point
constexpr int kTopHeight = 41;
constexpr QSize kImageBox(105, 41);
constexpr QPoint kHeadlineAt(8, 14);
constexpr int kLeftWidth = 249;
constexpr int kCentreWidth = 28;
constexpr int kMarginWidth = 8;
constexpr QSize kGoSize(28, 45);
constexpr int kGoBottomMargin = 10;
constexpr QSize kSwapSize(28, 28);
constexpr QSize kRepairSize(67, 21);
constexpr QPoint kRepairAt(6, 202);  // in a 229-high column
constexpr int kColumnHeight = 229;
constexpr int kInfoLabelsLeft = 45;  // left-aligned with the fields
constexpr int kInfoLabelsTop = 87;   // below the header and the three fields
// Each info label is this tall, so the second sits 15 pixels below the first.
constexpr int kInfoLabelStep = 15;
constexpr int kStatusBarHeight = 20;
constexpr int kStatusPanelWidth = 160;
constexpr QSize kCancelSize(50, 16);
constexpr int kProgressDefaultMax = 100;

// The order here sets the item indices of both Format selectors.
const char* const kFormatItems[] = {"Harrow map (*.mdb)", "Tessel map (*.dbm)"};
// Description and pattern alternate, separated by '|', giving three filter entries.
const char* const kFileFilter = "Harrow Maps (*.mdb)|*.mdb|Tessel Maps (*.dbm)|*.dbm|All files (*.*)|*.*";

QStringList FormatItems()
{
    return {QString::fromLatin1(kFormatItems[0]), QString::fromLatin1(kFormatItems[1])};
}

// Creates an empty count or status label; its fixed height sets the spacing of the two labels in a
// column.
QLabel* NewInfoLabel(QWidget* Parent, const char* Name)
{
    auto* label = new QLabel(Parent);
    label->setObjectName(QString::fromLatin1(Name));
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFixedHeight(kInfoLabelStep);
    return label;
}

// The file, path and format fields of one column, its count or status
// labels, and what stands below them, stacked under the header strip.
void StackColumn(QWidget* Column, THeaderStrip* Header, QWidget* File, QWidget* Path, QWidget* Format,
                 QLabel* Info1, QLabel* Info2, QWidget* Bottom)
{
    // Zero margins and spacing make each row's position the plain sum of the heights above it.
    auto* stack = new QVBoxLayout(Column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(Header);
    stack->addWidget(File);
    stack->addWidget(Path);
    stack->addWidget(Format);
    // Header height plus three 21-pixel rows; the spacing then puts the first info label's top at
    // y 87 in the column, counting the column's own top margin.
    const int fieldsBottom = THeaderStrip::kHeight + 3 * TLabeledField::kRowHeight;
    stack->addSpacing(kInfoLabelsTop - fieldsBottom - Column->contentsMargins().top());
    for (QLabel* info : {Info1, Info2}) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(kInfoLabelsLeft, 0, 0, 0);
        row->addWidget(info, 1);  // the whole row: a new text never waits for a re-layout
        stack->addLayout(row);
    }
    // The stretch keeps the fields and labels at the top and pushes any bottom widget down to the
    // column's foot.
    stack->addStretch(1);
    if (Bottom) {
        auto* row = new QHBoxLayout;
        // With the column's margins taken off, Repair starts 6 pixels from the left, and the row's
        // bottom margin is 229 − 202 − 21 − 1 = 5 pixels.
        const int edge = kRepairAt.x() - Column->contentsMargins().left();
        row->setContentsMargins(edge, 0, 0, kColumnHeight - kRepairAt.y() - kRepairSize.height() - 1);
        row->addWidget(Bottom);
        row->addStretch(1);
        stack->addLayout(row);
    }
}

}  // namespace

TConvMain::TConvMain(IMessageBoxes* Boxes, IFileDialogs* Dialogs, QWidget* Parent)
    : QMainWindow(Parent), SourceDB(std::make_unique<TZConnection>()),
      DestDB(std::make_unique<TZConnection>())
{
    // Fallbacks are made only for missing arguments; ownBoxes_ and ownDialogs_ stay empty when the
    // caller supplies its own, which the window then never deletes.
    if (!Boxes)
        ownBoxes_ = std::make_unique<TQtMessageBoxes>();
    if (!Dialogs)
        ownDialogs_ = std::make_unique<TQtFileDialogs>();
    // The raw pointers are set after the fallbacks exist, so neither is null from here on.
    boxes_ = Boxes ? Boxes : ownBoxes_.get();
    dialogs_ = Dialogs ? Dialogs : ownDialogs_.get();
    FPasswords = DialogPasswords(this);

    setObjectName(QStringLiteral("ConvMain"));
    setWindowTitle(QStringLiteral("Quenmark Map Conversion"));
    setWindowIcon(ProgramIcon());
    // Tahoma where it is installed; otherwise a sans face of about its width.
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    // A pixel size keeps the text in the same units as the fixed row, button and panel sizes.
    font.setPixelSize(kFontPixels);
    setFont(font);

    MainPanel = NewPanel(this, QStringLiteral("MainPanel"), false, TPanelBorder::None);
    auto* main = new QVBoxLayout(MainPanel);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(BuildTopPanel(MainPanel));

    Splitter = new THotZoneSplitter(MainPanel);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    // Pane 0, the source column, is the pane the handle's hot zone closes and reopens.
    Splitter->addWidget(BuildSourceColumn(Splitter));
    MainRight = NewPanel(Splitter, QStringLiteral("MainRight"), true, TPanelBorder::None);
    auto* right = new QHBoxLayout(MainRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(BuildCentreColumn(MainRight));
    MarginPanel = NewPanel(MainRight, QStringLiteral("MarginPanel"), true, TPanelBorder::None);
    MarginPanel->setFixedWidth(kMarginWidth);
    right->addWidget(MarginPanel);
    // The centre and margin have fixed widths, so the destination column takes the rest of the
    // right part.
    right->addWidget(BuildDestColumn(MainRight), 1);
    Splitter->addWidget(MainRight);
    // Only the right part grows or shrinks as the window is resized; the source column keeps its
    // width.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    // 554 − 249 − 8 leaves 297 pixels for the right part beside the 249-pixel source column and
    // the handle.
    Splitter->setSizes({kLeftWidth, kClientSize.width() - kLeftWidth - THotZoneSplitter::kHandleWidth});
    main->addWidget(Splitter, 1);
    setCentralWidget(MainPanel);

    BuildStatusBar();

    // These steps need every control built; WireEvents follows them, so nothing set while building
    // reaches a handler.
    SetTabOrder();
    SetAccessibleNames();
    AcceptMapDrops();
    WireEvents();
    resize(kClientSize);
}

// unique_ptr members need complete types where the destructor is defined, and the header only
// forward-declares some of them.
TConvMain::~TConvMain() = default;

QWidget* TConvMain::BuildTopPanel(QWidget* Parent)
{
    TopPanel = NewPanel(Parent, QStringLiteral("TopPanel"), true, TPanelBorder::None);
    TopPanel->setFixedHeight(kTopHeight);
    cxLabel1 = new QLabel(
        QStringLiteral("Select a Source and Destination map file, then click the Go button"), TopPanel);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxLabel1->setAttribute(Qt::WA_TranslucentBackground);
    // The headline is placed by hand and stays outside the layout, so adjustSize gives it the size
    // of its text.
    cxLabel1->move(kHeadlineAt);
    cxLabel1->adjustSize();
    Image1 = new QLabel(TopPanel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(HeaderPicture());
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFixedSize(kImageBox);
    // The row holds only a stretch and the picture, which pushes the picture to the strip's right
    // edge.
    auto* row = new QHBoxLayout(TopPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(Image1);
    return TopPanel;
}

QWidget* TConvMain::BuildSourceColumn(QWidget* Parent)
{
    LeftPanel = NewPanel(Parent, QStringLiteral("LeftPanel"), true, TPanelBorder::Status);
    // An initial size only; the splitter's setSizes call later sets the column's width.
    LeftPanel->resize(kLeftWidth, kColumnHeight);
    cxHeader1 = new THeaderStrip(QStringLiteral("Source"), LeftPanel);
    cxHeader1->setObjectName(QStringLiteral("cxHeader1"));
    SourceFilename = new TFileNameEdit(QStringLiteral("File:"), LeftPanel);
    SourceFilename->setObjectName(QStringLiteral("SourceFilename"));
    SourceFilename->BrowseButton()->setToolTip(QStringLiteral("Select a source file"));
    SourceFilename->DialogTitle = QStringLiteral("Source File");
    SourceFilename->Filter = QString::fromLatin1(kFileFilter);
    SourceFilename->FilterIndex = 0;
    SourcePath = new TLabeledEdit(QStringLiteral("Path:"), LeftPanel);
    SourcePath->setObjectName(QStringLiteral("SourcePath"));
    SourceFormat = new TLabeledCombo(QStringLiteral("Format:"), FormatItems(), LeftPanel);
    SourceFormat->setObjectName(QStringLiteral("SourceFormat"));
    // Set before WireEvents, and SetItemIndex raises no Picked in any case.
    SourceFormat->SetItemIndex(FormatIndex(kHarrowFormat));
    ZoneLbl = NewInfoLabel(LeftPanel, "ZoneLbl");
    RoomLbl = NewInfoLabel(LeftPanel, "RoomLbl");
    TButtonLook repair;
    repair.Caption = QStringLiteral(" Repair");
    repair.Glyph = RepairPicture();
    repair.Layout = TGlyphLayout::Left;
    repair.AlwaysBevel = true;
    RepairBtn = NewExplorerButton(LeftPanel, QStringLiteral("RepairBtn"), repair, kRepairSize);
    StackColumn(LeftPanel, cxHeader1, SourceFilename, SourcePath, SourceFormat, ZoneLbl, RoomLbl, RepairBtn);
    return LeftPanel;
}

QWidget* TConvMain::BuildCentreColumn(QWidget* Parent)
{
    CenterPanel = NewPanel(Parent, QStringLiteral("CenterPanel"), true, TPanelBorder::None);
    CenterPanel->setFixedWidth(kCentreWidth);
    TButtonLook go;
    go.Caption = QStringLiteral("Go");
    go.Glyph = GoPicture();
    go.Layout = TGlyphLayout::Top;
    go.BoldCaption = true;
    GoBtn = NewExplorerButton(CenterPanel, QStringLiteral("GoBtn"), go, kGoSize);
    TButtonLook swap;
    swap.Caption = QStringLiteral("Swap");
    swap.Glyph = SwapPicture();
    swap.Layout = TGlyphLayout::IconOnly;
    swap.Margin = 2;
    swap.Hint = QStringLiteral("Swap files");
    SwapBtn = NewExplorerButton(CenterPanel, QStringLiteral("SwapBtn"), swap, kSwapSize);
    auto* stack = new QVBoxLayout(CenterPanel);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(GoBtn);
    // Go sits at the top, 10 pixels above Swap; the stretch keeps both there.
    stack->addSpacing(kGoBottomMargin);
    stack->addWidget(SwapBtn);
    stack->addStretch(1);
    return CenterPanel;
}

QWidget* TConvMain::BuildDestColumn(QWidget* Parent)
{
    RightPanel = NewPanel(Parent, QStringLiteral("RightPanel"), true, TPanelBorder::Status);
    cxHeader2 = new THeaderStrip(QStringLiteral("Destination"), RightPanel);
    cxHeader2->setObjectName(QStringLiteral("cxHeader2"));
    DestFilename = new TFileNameEdit(QStringLiteral("File:"), RightPanel);
    DestFilename->setObjectName(QStringLiteral("DestFilename"));
    DestFilename->BrowseButton()->setToolTip(QStringLiteral("Select a destination file"));
    DestFilename->DialogTitle = QStringLiteral("Destination File");
    DestFilename->Filter = QString::fromLatin1(kFileFilter);
    DestFilename->FilterIndex = 2;
    DestPath = new TLabeledEdit(QStringLiteral("Path:"), RightPanel);
    DestPath->setObjectName(QStringLiteral("DestPath"));
    DestFormat = new TLabeledCombo(QStringLiteral("Format:"), FormatItems(), RightPanel);
    DestFormat->setObjectName(QStringLiteral("DestFormat"));
    DestFormat->SetItemIndex(FormatIndex(kTesselFormat));
    DestLbl1 = NewInfoLabel(RightPanel, "DestLbl1");
    DestLbl2 = NewInfoLabel(RightPanel, "DestLbl2");
    // With no bottom widget, only the stretch lies below the labels.
    StackColumn(RightPanel, cxHeader2, DestFilename, DestPath, DestFormat, DestLbl1, DestLbl2, nullptr);
    return RightPanel;
}

void TConvMain::BuildStatusBar()
{
    StatBar = new QStatusBar(this);
    StatBar->setObjectName(QStringLiteral("StatBar"));
    StatBar->setFixedHeight(kStatusBarHeight);
    // FormShow overwrites this text with the version when the window is shown.
    StatusPanel0 = new QLabel(QStringLiteral("v1.0 BETA"), StatBar);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    // The status text keeps a fixed 160 pixels; the progress container, added with stretch 1,
    // takes the rest of the bar.
    StatusPanel0->setFixedWidth(kStatusPanelWidth);
    StatBar->addWidget(StatusPanel0);

    dxStatusBar1Container1 = new QWidget(StatBar);
    dxStatusBar1Container1->setObjectName(QStringLiteral("dxStatusBar1Container1"));
    auto* container = new QHBoxLayout(dxStatusBar1Container1);
    container->setContentsMargins(0, 0, 0, 0);
    ProgressPanel =
        NewPanel(dxStatusBar1Container1, QStringLiteral("ProgressPanel"), true, TPanelBorder::None);
    container->addWidget(ProgressPanel);
    ProgressBar = new QProgressBar(ProgressPanel);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, kProgressDefaultMax);
    ProgressBar->setTextVisible(false);
    // The bar matches the Cancel button's 16-pixel height.
    ProgressBar->setFixedHeight(kCancelSize.height());
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), ProgressPanel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setFixedSize(kCancelSize);
    // Tab focus only, so clicking Cancel does not pull the keyboard focus onto it.
    CancelBtn->setFocusPolicy(Qt::TabFocus);
    auto* progress = new QHBoxLayout(ProgressPanel);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(2);
    progress->addWidget(ProgressBar, 1);
    progress->addWidget(CancelBtn);
    StatBar->addWidget(dxStatusBar1Container1, 1);
    setStatusBar(StatBar);
}

// Keeps exceptions from leaving a slot into Qt's event dispatch. A std::exception is shown with
// its message and anything else as Unknown error; whatever the handler did before the throw
// remains.
void TConvMain::Guarded(const std::function<void()>& Handler)
{
    try {
        Handler();
    } catch (const std::exception& e) {
        boxes_->ShowError(this, QString::fromStdString(e.what()));
    } catch (...) {
        boxes_->ShowError(this, QStringLiteral("Unknown error"));
    }
}

void TConvMain::WireEvents()
{
    // on turns a member-function pointer into a slot that calls it through Guarded. The outer
    // lambda copies this and the pointer; the inner one captures by reference because it runs
    // before the slot returns.
    auto on = [this](auto Handler) { return [this, Handler] { Guarded([&] { (this->*Handler)(); }); }; };
    // The full name is the path followed by the file, so a change to either field runs the same
    // handler; Changed also fires when code writes a field.
    connect(SourceFilename, &TLabeledEdit::Changed, this, on(&TConvMain::SourceFilenameChange));
    connect(SourcePath, &TLabeledEdit::Changed, this, on(&TConvMain::SourceFilenameChange));
    connect(DestFilename, &TLabeledEdit::Changed, this, on(&TConvMain::DestFilenameChange));
    connect(DestPath, &TLabeledEdit::Changed, this, on(&TConvMain::DestFilenameChange));
    // Picked fires only for the user's picks, so the format handlers never run when code sets a
    // selector.
    connect(SourceFormat, &TLabeledCombo::Picked, this, on(&TConvMain::SourceFormatChange));
    connect(DestFormat, &TLabeledCombo::Picked, this, on(&TConvMain::DestFormatChange));
    // Browse takes a side, so these slots are written out instead of using on.
    connect(SourceFilename, &TFileNameEdit::BrowseClicked, this,
            [this] { Guarded([this] { Browse(TSide::Source); }); });
    connect(DestFilename, &TFileNameEdit::BrowseClicked, this,
            [this] { Guarded([this] { Browse(TSide::Dest); }); });
    connect(SwapBtn, &TExplorerButton::OnClick, this, on(&TConvMain::SwapBtnClick));
    connect(GoBtn, &TExplorerButton::OnClick, this, on(&TConvMain::GoBtnClick));
    connect(RepairBtn, &TExplorerButton::OnClick, this, on(&TConvMain::RepairBtnClick));
    connect(CancelBtn, &QPushButton::clicked, this, on(&TConvMain::CancelBtnClick));
}

void TConvMain::showEvent(QShowEvent* Event)
{
    // Only the window's own showing counts, not a restore from the task bar.
    if (!Event->spontaneous())
        FormShow();
    QMainWindow::showEvent(Event);
}

void TConvMain::FormShow()
{
    // FAllowChange keeps its initial false from construction until this point.
    FAllowChange = true;
    // The progress container stays hidden until ShowProgress.
    HideProgress();
    ShowVersion();
}

void TConvMain::SetStatus(const QString& Text)
{
    // The leading space is part of the panel text, so StatusText returns it too.
    StatusPanel0->setText(QLatin1Char(' ') + Text);
    // repaint paints now instead of queuing an update, so the text shows even while a run keeps
    // the event loop from running.
    StatBar->repaint();
}

QString TConvMain::StatusText() const
{
    return StatusPanel0->text();
}

void TConvMain::ShowProgress(const QString& Text)
{
    // Only the value resets; the maximum stays at whatever it was last set to.
    ProgressBar->setValue(0);
    dxStatusBar1Container1->show();
    SetStatus(Text);
}

void TConvMain::HideProgress()
{
    dxStatusBar1Container1->hide();
}

void TConvMain::ShowVersion()
{
    SetStatus(QString::fromStdString(ProgramVersionText()));
}
