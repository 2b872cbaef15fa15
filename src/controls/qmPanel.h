#pragma once
// TqmPanel: the container panel every panel of the main window is built from.
//
// Look: a flat or gradient face (VisualStyle, GradientColorStyle, gradient
// colours and direction), an outer border (BorderOuter) and optional
// transparency, painted by PanelPainter.  A look-and-feel object
// (LookAndFeel) chooses the gradient colour style whenever its look changes,
// unless UseLookAndFeel is off.
//
// Hosting: setting FormName creates the widget class registered under
// "T" + FormName (WidgetClassRegistry) and shows it inside the panel, filling
// it; the previous hosted widget is closed and freed.
//
// Focus: SetFocus (and focus arriving at the panel) passes the focus on to
// the first focusable child, descending into hosted forms and panels.
//
// Docking: assigning DockTo or changing Float gives the panel a docking
// control (DockingControl.h) that carries it from then on; the control docks
// into the DockTo target at DockAlign or floats at the floating bounds.  The
// docking manager is the first TaqDockingManager child of the window that
// owns the panel; without one the panel docks on its own.
//
// A panel as the main window uses it:
//
//     auto* left = new TqmPanel(mainPanel);      // gradient, Office colours
//     left->SetTransparent(true);                // shows mainPanel's gradient
//     left->SetBorderOuter(fsStatus);            // thin sunken frame

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include "controls/DockingControl.h"
#include "controls/DockingManager.h"
#include "controls/LookAndFeel.h"
#include "controls/PanelPainter.h"
#include "controls/PanelStyles.h"
#include "controls/SystemColors.h"

class TqmPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TaqDockingRegionType DockAlign READ DockAlign WRITE SetDockAlign)
    Q_PROPERTY(TcxLookAndFeel* LookAndFeel READ LookAndFeel WRITE SetLookAndFeel)
    Q_PROPERTY(QString FormName READ FormName WRITE SetFormName)
    Q_PROPERTY(QString SavedFormName READ SavedFormName WRITE SetSavedFormName)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool UseGradients READ UseGradients WRITE SetUseGradients)
    Q_PROPERTY(TColor GradientColorStart READ GradientColorStart WRITE SetGradientColorStart)
    Q_PROPERTY(TColor GradientColorStop READ GradientColorStop WRITE SetGradientColorStop)
    Q_PROPERTY(TGradientDirection GradientDirection READ GradientDirection WRITE SetGradientDirection)
    Q_PROPERTY(TRzVisualStyle VisualStyle READ VisualStyle WRITE SetVisualStyle)
    Q_PROPERTY(TRzGradientColorStyle GradientColorStyle READ GradientColorStyle WRITE SetGradientColorStyle)
    Q_PROPERTY(TFrameStyle BorderOuter READ BorderOuter WRITE SetBorderOuter)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(QObject* DockTo READ DockTo WRITE SetDockTo)
    Q_PROPERTY(bool Docked READ Docked WRITE SetDocked)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool AllowClose READ AllowClose WRITE SetAllowClose)
    Q_PROPERTY(bool AllowHide READ AllowHide WRITE SetAllowHide)
    Q_PROPERTY(bool AllowDock READ AllowDock WRITE SetAllowDock)
    Q_PROPERTY(QString Image READ Image WRITE SetImage)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(bool AllowFloat READ AllowFloat WRITE SetAllowFloat)
    Q_PROPERTY(bool Float READ Float WRITE SetFloat)
    Q_PROPERTY(int FloatLeft READ FloatLeft WRITE SetFloatLeft)
    Q_PROPERTY(int FloatTop READ FloatTop WRITE SetFloatTop)
    Q_PROPERTY(int FloatWidth READ FloatWidth WRITE SetFloatWidth)
    Q_PROPERTY(int FloatHeight READ FloatHeight WRITE SetFloatHeight)
    Q_PROPERTY(bool ParentBackground READ ParentBackground WRITE SetParentBackground STORED false)
    Q_PROPERTY(bool UseLookAndFeel READ UseLookAndFeel WRITE SetUseLookAndFeel)

public:
    // Defaults: gradient face in the Office-like colours running downwards,
    // no border, no caption, docking region drtInside, nothing hosted.
    // `owner` is the panel's parent and the start of the search for a
    // docking manager.
    explicit TqmPanel(QWidget* owner = nullptr);
    ~TqmPanel() override;

    // Form-reading bracket: while loading, FormName only stores the name and
    // UseGradients does not pick a colour style.  Loaded() ends it.
    void BeginLoading() { FLoading = true; }
    virtual void Loaded() { FLoading = false; }
    bool Loading() const { return FLoading; }

    // Moves and sizes the panel; nonzero sizes are remembered as float size.
    void SetBounds(int left, int top, int width, int height);

    // Focuses the panel, then (with AutoFocusChild) its first focusable child.
    void SetFocus();

    // --- look -------------------------------------------------------------
    TColor Color() const { return FLook.color; }
    void SetColor(TColor value);
    TRzVisualStyle VisualStyle() const { return FLook.visualStyle; }
    void SetVisualStyle(TRzVisualStyle value);
    TRzGradientColorStyle GradientColorStyle() const { return FLook.gradientColorStyle; }
    void SetGradientColorStyle(TRzGradientColorStyle value);
    TColor GradientColorStart() const { return FLook.gradientColorStart; }
    void SetGradientColorStart(TColor value);
    TColor GradientColorStop() const { return FLook.gradientColorStop; }
    void SetGradientColorStop(TColor value);
    TGradientDirection GradientDirection() const { return FLook.gradientDirection; }
    void SetGradientDirection(TGradientDirection value);
    TFrameStyle BorderOuter() const { return FLook.borderOuter; }
    void SetBorderOuter(TFrameStyle value);
    bool Transparent() const { return FLook.transparent; }
    void SetTransparent(bool value);
    // True while VisualStyle is vsGradient.
    bool UseGradients() const { return FLook.visualStyle == vsGradient; }
    void SetUseGradients(bool value);
    bool ParentBackground() const { return FLook.transparent; }
    void SetParentBackground(bool) {}  // ignored

    // --- look and feel ----------------------------------------------------
    TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
    // Copies the values of `value` into the owned object.
    void SetLookAndFeel(TcxLookAndFeel* value);
    bool UseLookAndFeel() const { return FUseLookAndFeel; }
    void SetUseLookAndFeel(bool value);
    // Chooses the gradient colour style after a change of `sender`'s look.
    virtual void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues);

    // --- hosting ----------------------------------------------------------
    QString FormName() const { return FFormName; }
    // Hosts a new instance of the class registered as "T" + value (nothing
    // for an empty value).  Throws EClassNotFound for an unknown class.
    void SetFormName(const QString& value);
    QString SavedFormName() const { return FSavedFormName; }
    void SetSavedFormName(const QString& value) { FSavedFormName = value; }
    QWidget* HostedForm() const { return FHostedForm; }
    // Replaces the hosted widget by `form` (nullptr: host nothing).
    void SetHostedForm(QWidget* form);
    // True when the hosted widget may be replaced (it accepts closing).
    bool CanReplaceHostedForm();
    // A new widget of the class named by FormName, or nullptr when it is empty.
    QWidget* CreateNamedForm();

    bool AutoFocusChild = true;      // focus passes on to the first focusable child
    bool ActivateHostedForm = true;  // a newly hosted form is shown and activated
    QObject* FormOwner = nullptr;    // owner given to created forms (the panel)
    QUuid DockID;                    // identifier of a new docking control

    // Focuses the first focusable child of `container` (see the header
    // comment); answers whether anything took the focus.
    static bool FocusFirstChild(QWidget* container);
    // The widget FocusFirstChild would focus, or nullptr.
    static QWidget* FindFirstFocusChild(QWidget* container);

    // --- docking ----------------------------------------------------------
    TaqDockingRegionType DockAlign() const { return FDockAlign; }
    void SetDockAlign(TaqDockingRegionType value) { FDockAlign = value; }
    QObject* DockTo() const { return FDockTo; }
    void SetDockTo(QObject* value);
    bool Docked() const { return FDocked; }
    void SetDocked(bool value);
    bool Float() const { return FFloat; }
    void SetFloat(bool value);
    TaqDockingControl* DockingControl() const { return FDockingControl; }
    // The floating window while floating, else nullptr.
    QWidget* FloatingForm() const;
    // The first docking manager of the owning window, or nullptr.
    TaqDockingManager* FindDockingManager() const;

    QString Caption() const;
    void SetCaption(const QString& value);
    bool AllowClose() const { return FAllowClose; }
    void SetAllowClose(bool value) { FAllowClose = value; }
    bool AllowHide() const { return FAllowHide; }
    void SetAllowHide(bool value) { FAllowHide = value; }
    bool AllowDock() const { return FAllowDock; }
    void SetAllowDock(bool value) { FAllowDock = value; }
    bool AllowFloat() const { return FAllowFloat; }
    void SetAllowFloat(bool value) { FAllowFloat = value; }
    QString Image() const { return QString(); }  // always empty
    void SetImage(const QString&) {}             // ignored
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool value);

    // Floating bounds: the docking control's floating rectangle once there is
    // one; before, the remembered values (when a float width is remembered)
    // or the panel's own geometry.
    int FloatLeft() const;
    int FloatTop() const;
    int FloatWidth() const;
    int FloatHeight() const;
    void SetFloatLeft(int value);
    void SetFloatTop(int value);
    void SetFloatWidth(int value);
    void SetFloatHeight(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void RememberSize(int width, int height);
    void EnsureDockingControl();
    void AttachDockingControl(TaqDockingControl* control);
    void DockIntoTarget();
    // Frees the hosted widget now or, when not `immediately`, once control
    // returns to the event loop.
    void FreeHostedForm(bool immediately);

    PanelLook FLook;
    QPointer<QObject> FOwner;
    bool FLoading = false;

    int FFloatHeight = 0;
    int FFloatWidth = -1;
    int FFloatLeft = 0;
    int FFloatTop = 0;
    bool FDocked = false;
    QPointer<QObject> FDockTo;
    QPointer<TaqDockingControl> FDockingControl;
    TaqDockingRegionType FDockAlign = drtInside;
    bool FAllowClose = true;
    bool FAllowHide = true;
    bool FAllowDock = true;
    bool FShowCaption = true;
    int FImageIndex = 0;
    bool FAllowFloat = true;
    bool FFloat = false;
    TcxLookAndFeel* FLookAndFeel = nullptr;
    QString FFormName;
    QString FSavedFormName;
    QString FCaption;  // the panel's own text
    QPointer<QWidget> FHostedForm;
    bool FUseLookAndFeel = true;
};

// Name of the dynamic property that marks a widget hosted by a panel.
constexpr const char* kHostedFormProperty = "qmHostedForm";
