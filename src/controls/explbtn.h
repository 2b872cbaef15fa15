#pragma once
// TExplorerButton: a flat, owner-drawn push button in the manner of a browser
// toolbar.  It shows a glyph and a caption on the parent's own background and
// raises a bevel only while the pointer is over it, while it is pressed or
// while it is down.
//
// Beyond a plain button it offers: an image for the pointer-away state
// (NoFocusBitmap, or a generated shaded copy of the glyph, with
// boMonoDisplay), a generated disabled look, radio-style groups (GroupIndex,
// Down, AllowAllUp), a drop-down menu with a small arrow mark, a progress
// gauge inside the button, a solid face colour, a frame colour and an action
// link (a QAction).
//
// States: Pressed (a left-button press in progress), MouseInside (pointer
// over the button as last reported), Down (only for grouped buttons).
// Enabled is the widget's enabled state: a disabled button still sees the
// pointer (OnEnter/OnExit) but ignores presses, releases and accelerators.
//
// To Qt it is a button (a QAbstractButton): Tab reaches it, Space and Enter
// press it, its caption's accelerator ("&Go": Alt+G) presses it, and
// assistive tools see a push button named after its caption, with its hint
// as description and a Press action (ExplorerButtonAccessible.h).  Every
// click emits OnClick and then `clicked`; the QAbstractButton members
// click() and animateClick() bypass the button's own rules: use Click().
//
// Painting is double-buffered (ExplorerButtonPainter); every repaint a setter
// asks for is immediate.  Colours are TColor values (SystemColors.h): clNone
// switches the matching drawing off.
//
// Building a button in code: set its properties; image changes generate the
// shaded glyph as they happen whenever no load is in progress (between
// BeginLoading() and Loaded() they wait for Loaded()).  For example:
//
//     auto* go = new TExplorerButton(panel);
//     go->resize(28, 45);
//     go->SetBitmap(QImage(":/go24.bmp"));   // the pixel at (0, 0) is transparent
//     go->SetCaption("Go");
//     go->SetMargin(0);
//     go->SetOptions(boPopupMark | boShowBevel | boShowBorder);
//     QObject::connect(go, &TExplorerButton::OnClick, window, &TConvMain::GoBtnClick);

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QVariant>
#include <utility>

#include "controls/ExplorerButtonTypes.h"
#include "controls/ImageList.h"
#include "controls/SystemColors.h"

class TExplorerButtonActionLink;
struct ExplorerButtonPaintState;

class TExplorerButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(TBevelStyle BevelStyle READ BevelStyle WRITE SetBevelStyle)
    Q_PROPERTY(QImage NoFocusBitmap READ NoFocusBitmap WRITE SetNoFocusBitmap)
    Q_PROPERTY(QImage Bitmap READ Bitmap WRITE SetBitmap)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(QImage DisabledBitmap READ DisabledBitmap WRITE SetDisabledBitmap)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(QMenu* DropDownMenu READ DropDownMenu WRITE SetDropDownMenu)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(TExplorerButtonLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(TExplorerButtonOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(TExplorerButtonShadingType ShadingType READ ShadingType WRITE SetShadingType)
    Q_PROPERTY(bool ShowDownPattern READ ShowDownPattern WRITE SetShowDownPattern)
    Q_PROPERTY(TColor UnselectedFontColor READ UnselectedFontColor WRITE SetUnselectedFontColor)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(TColor ButtonColor READ ButtonColor WRITE SetButtonColor)
    Q_PROPERTY(TColor GaugeColor READ GaugeColor WRITE SetGaugeColor)
    Q_PROPERTY(int GaugeMax READ GaugeMax WRITE SetGaugeMax)
    Q_PROPERTY(int GaugeVal READ GaugeVal WRITE SetGaugeVal)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(QAction* Action READ Action WRITE SetAction)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(TImageList* Images READ Images WRITE SetImages)
    Q_PROPERTY(QMenu* PopupMenu READ PopupMenu WRITE SetPopupMenu)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    // Legacy stored property: accepted and discarded, never stored.
    Q_PROPERTY(QByteArray IBitmap READ IBitmap WRITE SetIBitmap STORED false)

public:
    // Defaults: centred, glyph above caption, Margin 2, 50 x 40, options
    // boMonoDisplay + boPopupMark + boShowBevel + boShowBorder, shading
    // stMedium, down pattern shown, unselected caption in clWindowText,
    // ButtonColor/GaugeColor/BorderColor clNone, not grouped.
    explicit TExplorerButton(QWidget* parent = nullptr);
    ~TExplorerButton() override;

    // --- stored-form reading ---------------------------------------------
    // While loading, image changes do not generate the shaded glyph.
    void BeginLoading() { FLoading = true; }
    // Ends loading; generates the shaded glyph when Bitmap is set and
    // NoFocusBitmap is empty.
    virtual void Loaded();
    bool Loading() const { return FLoading; }
    // Sets properties by name as read from a stored form, between
    // BeginLoading() and Loaded(); "IBitmap" is accepted and discarded.
    // Throws std::invalid_argument for a name the button does not have.
    void ReadStoredProperties(const QList<std::pair<QString, QVariant>>& values);

    // --- published properties ---------------------------------------------
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool AllowAllUp() const { return FAllowAllUp; }
    // Also copied to the other buttons of the group on the same parent.
    void SetAllowAllUp(bool value);
    TBevelStyle BevelStyle() const { return FBevelStyle; }
    void SetBevelStyle(TBevelStyle value);
    QImage NoFocusBitmap() const { return FNoFocusBitmap; }
    void SetNoFocusBitmap(const QImage& value);
    QImage Bitmap() const { return FBitmap; }
    void SetBitmap(const QImage& value);
    QString Caption() const { return FCaption; }
    // With boIconOnly the caption (without "&" marks) becomes the hint.
    void SetCaption(const QString& value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    QImage DisabledBitmap() const { return FDisabledBitmap; }
    void SetDisabledBitmap(const QImage& value);
    bool Down() const { return FDown; }
    // No effect on ungrouped buttons; going down releases the group's others.
    void SetDown(bool value);
    QMenu* DropDownMenu() const { return FDropDownMenu; }
    void SetDropDownMenu(QMenu* value);
    // The widget's enabled state (so also false inside a disabled parent).
    bool Enabled() const { return isEnabled(); }
    // setEnabled(); every change of the enabled state clears Pressed,
    // MouseInside and (ungrouped) Down.
    void SetEnabled(bool value) { setEnabled(value); }
    TExplorerButtonLayout Layout() const { return FLayout; }
    void SetLayout(TExplorerButtonLayout value);
    TExplorerButtonOptions Options() const { return FOptions; }
    void SetOptions(TExplorerButtonOptions value);
    TExplorerButtonShadingType ShadingType() const { return FShadingType; }
    void SetShadingType(TExplorerButtonShadingType value);
    bool ShowDownPattern() const { return FShowDownPattern; }
    void SetShowDownPattern(bool value);
    TColor UnselectedFontColor() const { return FUnselectedFontColor; }
    void SetUnselectedFontColor(TColor value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    TColor ButtonColor() const { return FButtonColor; }
    void SetButtonColor(TColor value);
    TColor GaugeColor() const { return FGaugeColor; }
    void SetGaugeColor(TColor value);
    int GaugeMax() const { return FGaugeMax; }
    void SetGaugeMax(int value);
    int GaugeVal() const { return FGaugeVal; }
    void SetGaugeVal(int value);
    int Margin() const { return FMargin; }
    void SetMargin(int value) { FMargin = value; }
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor value);
    QAction* Action() const { return FAction; }
    void SetAction(QAction* value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* value) { FImages = value; }
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* value) { FPopupMenu = value; }
    QString Hint() const { return FHint; }
    void SetHint(const QString& value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    QByteArray IBitmap() const { return {}; }
    void SetIBitmap(const QByteArray&) {}

    // --- state -------------------------------------------------------------
    bool Pressed() const { return FPressed; }
    bool MouseInside() const { return FMouseInside; }
    QImage ShadedImage() const { return FShadedImage; }
    QRect InnerRect() const { return FInnerRect; }

    // --- operations ----------------------------------------------------------
    // Clicks (only while Enabled): OnClick, then the action when there is one.
    virtual void Click();
    // Builds ShadedImage from Bitmap.
    void GenerateShadedImage();
    // Handles an accelerator character; answers whether it was the caption's.
    bool DialogChar(QChar ch);
    // Presses the button from the keyboard or an assistive tool, as its
    // accelerator does: pops up the DropDownMenu, or clicks.  Only while
    // Enabled and visible; answers whether it pressed.
    bool PressFromKeyboard();
    // Re-checks whether the pointer at `globalPos` is over the button
    // (edges count as outside); outside, MouseInside goes false.
    bool RecheckPointer(const QPoint& globalPos);
    // The button's picture as Paint draws it (the off-screen image).
    QImage RenderPicture();
    // Applies an action's state (see the action link).
    void ActionChange(QAction* sender, bool checkDefaults);

signals:
    void OnEnter();
    void OnExit();
    void OnClick();
    // Asked before a press of a button with a DropDownMenu; *handled = true
    // cancels the press.
    void OnAllowPopup(TExplorerButton* sender, bool* handled);
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void OnMouseMove(Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    // Paints the button from its paint event (double-buffered: the picture
    // is built off-screen and copied in one step); refuses to re-enter.
    void Paint();
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class TExplorerButtonActionLink;

    void Repaint();
    void ResetState();
    void PointerEnter();
    void PointerLeave();
    void LeftButtonDown(const QPoint& pos, Qt::KeyboardModifiers modifiers);
    void LeftButtonUp(const QPoint& globalPos);
    void RightButtonUp();
    void BitmapChanged();
    void NoFocusBitmapChanged();
    void DisabledBitmapChanged();
    bool ShouldGenerateShadedImage() const;
    void UpdateToolTip();
    // Other buttons on the same parent with the same (nonzero) GroupIndex.
    QList<TExplorerButton*> GroupMates() const;
    void FillPaintState(ExplorerButtonPaintState& s);

    TAlignment FAlignment = taCenter;
    bool FAllowAllUp = false;
    TBevelStyle FBevelStyle = bsRaised;
    QImage FNoFocusBitmap;
    QImage FBitmap;
    QImage FDisabledBitmap;
    QImage FShadedImage;
    QString FCaption;
    int FGroupIndex = 0;
    bool FDown = false;
    QPointer<QMenu> FDropDownMenu;
    TExplorerButtonLayout FLayout = blBitmapTop;
    TExplorerButtonOptions FOptions = boMonoDisplay | boPopupMark | boShowBevel | boShowBorder;
    TExplorerButtonShadingType FShadingType = stMedium;
    bool FShowDownPattern = true;
    TColor FUnselectedFontColor = clWindowText;
    bool FWordWrap = false;
    TColor FButtonColor = clNone;
    TColor FGaugeColor = clNone;
    int FGaugeMax = 0;
    int FGaugeVal = 0;
    int FMargin = 2;
    TColor FBorderColor = clNone;
    QPointer<QAction> FAction;
    TExplorerButtonActionLink* FActionLink = nullptr;
    int FImageIndex = 0;
    QPointer<TImageList> FImages;
    QPointer<QMenu> FPopupMenu;
    QString FHint;
    bool FShowHint = false;

    bool FPressed = false;
    bool FMouseInside = false;
    bool FHoverReported = false;  // an enter was reported without its leave
    bool FSpaceHeld = false;      // Space went down on the button and is not up yet
    bool FPainting = false;
    bool FLoading = false;
    QRect FInnerRect;
};

// Paints the parent's background behind `control` into `p` (control
// coordinates), looking through see-through parents (transparent panels,
// widgets that paint no background of their own) to the first opaque one.
void CopyParentBackground(QWidget* control, QPainter& p);

// Name of the dynamic property set on a widget while a control copies its
// background ("painting a copy").
constexpr const char* kPaintingCopyProperty = "qmPaintingCopy";
