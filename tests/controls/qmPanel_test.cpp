// The gradient dock panel: defaults, look and feel, floating bounds, hosting,
// focus and docking.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>
#include <memory>

#include "QtTestApp.h"
#include "controls/DockingManager.h"
#include "controls/SuspendRedraw.h"
#include "controls/WidgetClassRegistry.h"
#include "controls/qmPanel.h"

namespace {

// Runs every pending deleteLater() request at once, so tests can check TTestForm::alive and
// QPointer results without spinning an event loop.
void FlushDeletes()
{
    // A null receiver with QEvent::DeferredDelete delivers the queued deletions of all objects,
    // not of one widget.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A form that can refuse to close and counts its instances.
class TTestForm : public QWidget {
public:
    // Each construction bumps the shared alive counter; the title and the 120x80 size are what the
    // hosting tests expect the panel to copy as its caption and float size.
    explicit TTestForm(QWidget* parent = nullptr) : QWidget(parent)
    {
        ++alive;
        setWindowTitle(QStringLiteral("Test form"));
        resize(120, 80);
        edit = new QLineEdit(this);
    }
    // Balances the constructor, so alive returning to 0 shows that every hosted instance was
    // destroyed rather than leaked.
    ~TTestForm() override { --alive; }
    // Static, so it is shared by every instance and every test; tests expect it to be 0 whenever
    // nothing is hosted.
    static inline int alive = 0;
    // When true, closeEvent ignores the close request, which is how tests make the panel keep its
    // current form; SetUp clears it so one test cannot pass it on to the next.
    static inline bool refuseClose = false;
    // Gives the form a focusable child of its own.
    QLineEdit* edit;

protected:
    // Accepts or ignores the close according to refuseClose, the only thing the panel can observe
    // when it tries to drop the form.
    void closeEvent(QCloseEvent* e) override
    {
        if (refuseClose)
            e->ignore();
        else
            e->accept();
    }
};

class Panel : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        // Tests ask for "TestForm"; the "Class TMissing not found" message shows that a T is put
        // in front of the name before lookup, so this registration is what they resolve to.
        RegisterWidgetClass<TTestForm>(QStringLiteral("TTestForm"));
        TTestForm::refuseClose = false;
        // form owns the panel through Qt parenting, so resetting it in TearDown frees the panel
        // and whatever it hosts or docks.
        form = std::make_unique<QWidget>();
        form->resize(400, 300);
        panel = new TqmPanel(form.get());
    }
    void TearDown() override
    {
        // The form is destroyed first and deferred deletions are flushed after it, so forms
        // released with deleteLater are gone before the next test reads alive.
        form.reset();
        FlushDeletes();
    }

    std::unique_ptr<QWidget> form;
    // Owned by form, not by the fixture; a test may delete it directly, since a deleted QObject
    // removes itself from its parent's children.
    TqmPanel* panel = nullptr;
};

// The defaults: gradient visual style with office colours, a white start colour and no stop
// colour, no caption, not docked or floating, every Allow flag on, no hosted form, a null DockID,
// and FormOwner pointing back at the panel itself.
TEST_F(Panel, ConstructionDefaults)
{
    EXPECT_EQ(panel->VisualStyle(), vsGradient);
    EXPECT_TRUE(panel->UseGradients());
    EXPECT_EQ(panel->GradientColorStyle(), gcsMSOffice);
    EXPECT_EQ(panel->GradientDirection(), gdHorizontalEnd);
    EXPECT_EQ(panel->GradientColorStart(), 0xFFFFFF);
    EXPECT_EQ(panel->GradientColorStop(), clNone);
    EXPECT_EQ(panel->BorderOuter(), fsNone);
    EXPECT_EQ(panel->Color(), clBtnFace);
    EXPECT_EQ(panel->DockAlign(), drtInside);
    EXPECT_TRUE(panel->Caption().isEmpty());
    EXPECT_FALSE(panel->Docked());
    EXPECT_FALSE(panel->Float());
    EXPECT_EQ(panel->DockingControl(), nullptr);
    EXPECT_TRUE(panel->AllowClose() && panel->AllowHide() && panel->AllowDock() && panel->AllowFloat());
    EXPECT_TRUE(panel->ShowCaption());
    EXPECT_TRUE(panel->UseLookAndFeel());
    EXPECT_EQ(panel->FormOwner, panel);
    EXPECT_TRUE(panel->DockID.isNull());
    EXPECT_EQ(panel->HostedForm(), nullptr);
}

// The Float getters read through to the live widget until SetBounds has stored a width; after that
// they return the stored values, and left and top stay 0 rather than taking the SetBounds
// position.
TEST_F(Panel, FloatBoundsFollowPanelUntilAWidthIsRemembered)
{
    // Unparented and never given bounds, so each Float getter shows the fallback to the widget.
    TqmPanel fresh;
    fresh.setGeometry(7, 9, 0, 0);  // no SetBounds yet
    fresh.move(7, 9);
    EXPECT_EQ(fresh.FloatLeft(), 7);
    EXPECT_EQ(fresh.FloatTop(), 9);
    EXPECT_EQ(fresh.FloatWidth(), fresh.width());
    EXPECT_EQ(fresh.FloatHeight(), fresh.height());

    panel->SetBounds(30, 40, 150, 90);
    EXPECT_EQ(panel->FloatLeft(), 0);  // remembered, not the position
    EXPECT_EQ(panel->FloatTop(), 0);
    EXPECT_EQ(panel->FloatWidth(), 150);
    EXPECT_EQ(panel->FloatHeight(), 90);

    // Width and height are remembered separately: this call skips the zero width but stores 60,
    // and the next call skips the zero height but stores the width 80.
    panel->SetBounds(30, 40, 0, 60);  // a zero width leaves the width alone
    EXPECT_EQ(panel->FloatWidth(), 150);
    EXPECT_EQ(panel->FloatHeight(), 60);
    panel->SetBounds(30, 40, 80, 0);
    EXPECT_EQ(panel->FloatWidth(), 80);
    EXPECT_EQ(panel->FloatHeight(), 60);

    // Left and top only change through their own setters.
    panel->SetFloatLeft(11);
    panel->SetFloatTop(12);
    EXPECT_EQ(panel->FloatLeft(), 11);
    EXPECT_EQ(panel->FloatTop(), 12);
}

// Applying a look and feel sets UseGradients, VisualStyle and GradientColorStyle together.
TEST_F(Panel, LookAndFeelChoosesTheColourStyle)
{
    struct Case {
        const char* name;
        bool native;
        TcxLookAndFeelKind kind;
        TColor stop;
        bool gradients;
        TRzGradientColorStyle style;
    };
    // As traced: native style gives gradients with gcsSystem even for lfFlat; lfFlat turns
    // gradients off unless a stop colour is set, and then gcsCustom is chosen; lfOffice11 keeps
    // gcsMSOffice; VisualStyle is vsGradient with gradients and vsWinXP without.
    const Case cases[] = {
        {"flat, no stop colour", false, lfFlat, clNone, false, gcsMSOffice},
        {"flat, custom stop", false, lfFlat, 0x00FF00, true, gcsCustom},
        {"office", false, lfOffice11, clNone, true, gcsMSOffice},
        {"native", true, lfFlat, clNone, true, gcsSystem},
    };
    for (const Case& c : cases) {
        // A fresh panel for each case, so no case starts from another's result.
        TqmPanel p;
        // The stop colour is set before the look and feel is applied, because the flat case reads
        // it to decide between no gradients and custom colours.
        p.SetGradientColorStop(c.stop);
        TcxLookAndFeel source;
        source.SetKind(c.kind);
        source.SetNativeStyle(c.native);
        p.SetLookAndFeel(&source);  // copied in, raising the change
        EXPECT_EQ(p.UseGradients(), c.gradients) << c.name;
        EXPECT_EQ(p.VisualStyle(), c.gradients ? vsGradient : vsWinXP) << c.name;
        // With gradients off the colour style is not checked.
        if (c.gradients) {
            EXPECT_EQ(p.GradientColorStyle(), c.style) << c.name;
        }
    }
}

// With UseLookAndFeel off, changes to the panel's own LookAndFeel object leave the style alone:
// native style does not bring in gcsSystem, and lfFlat does not turn gradients off.
TEST_F(Panel, LookAndFeelIgnoredWhenSwitchedOff)
{
    panel->SetUseLookAndFeel(false);
    panel->LookAndFeel()->SetNativeStyle(true);
    EXPECT_EQ(panel->GradientColorStyle(), gcsMSOffice);
    panel->LookAndFeel()->SetKind(lfFlat);
    EXPECT_TRUE(panel->UseGradients());
    // Switching it back on applies the current look at once.
    panel->SetUseLookAndFeel(true);
    // The native style set while switched off wins over lfFlat, as in the table above, giving
    // gcsSystem.
    EXPECT_EQ(panel->GradientColorStyle(), gcsSystem);
}

// Turning gradients on picks a colour style from the stop colour and the look, unless the panel is
// between BeginLoading and Loaded.
TEST_F(Panel, UseGradientsPicksAStyleUnlessLoading)
{
    panel->SetUseGradients(false);
    EXPECT_EQ(panel->VisualStyle(), vsWinXP);
    // Any stop colour other than clNone makes the next switch-on choose gcsCustom.
    panel->SetGradientColorStop(0x123456);
    panel->SetUseGradients(true);
    EXPECT_EQ(panel->GradientColorStyle(), gcsCustom);

    panel->SetUseGradients(false);
    panel->SetGradientColorStop(clNone);
    panel->SetGradientColorStyle(gcsMSOffice);
    // BeginLoading needs a matching Loaded; in between, the style set just before it survives the
    // switch-on.
    panel->BeginLoading();
    panel->SetUseGradients(true);
    EXPECT_EQ(panel->GradientColorStyle(), gcsMSOffice);  // untouched while loading
    panel->Loaded();
    // After Loaded, toggling off and on makes the choice again; with no stop colour it now picks
    // gcsSystem.
    panel->SetUseGradients(false);
    panel->SetUseGradients(true);
    EXPECT_EQ(panel->GradientColorStyle(), gcsSystem);  // kind is lfStandard
}

// SetImage and SetParentBackground are accepted but have no effect.
TEST_F(Panel, ImageAndParentBackgroundAreIgnored)
{
    panel->SetImage(QStringLiteral("x.bmp"));
    EXPECT_TRUE(panel->Image().isEmpty());
    // The current value is read and inverted, so the check holds whatever the default is.
    const bool before = panel->ParentBackground();
    panel->SetParentBackground(!before);
    EXPECT_EQ(panel->ParentBackground(), before);
}

// Hosting by name: the panel creates the registered class, makes it a visible child that fills its
// client area, and takes over the form's title and size.
TEST_F(Panel, HostsAFormByClassNameAndReplacesIt)
{
    // The form must be shown, because Qt reports a child as visible only when all of its ancestors
    // are shown.
    form->show();
    panel->SetBounds(0, 0, 300, 200);
    panel->SetFormName(QStringLiteral("TestForm"));
    // QPointer clears itself when the widget is destroyed, which lets the test see later that the
    // old instance was freed.
    QPointer<QWidget> first = panel->HostedForm();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parentWidget(), panel);
    EXPECT_FALSE(first->isWindow());
    // The form fills the panel's 300x200 rectangle, yet the float size below is overwritten with
    // the form's own 120x80, replacing the 300x200 that SetBounds stored.
    EXPECT_EQ(first->geometry(), panel->rect());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(panel->SavedFormName(), QStringLiteral("TestForm"));
    EXPECT_EQ(panel->Caption(), QStringLiteral("Test form"));  // taken from the form
    EXPECT_EQ(panel->FloatWidth(), 120);                       // the form's size
    EXPECT_EQ(panel->FloatHeight(), 80);
    // Updates must be back on once hosting finishes.
    EXPECT_TRUE(panel->updatesEnabled());

    // The same name again: a new instance, the old one freed.
    panel->SetFormName(QStringLiteral("TestForm"));
    // Deferred deletions are flushed before checking, since the replaced form need not be
    // destroyed straight away.
    FlushDeletes();
    EXPECT_FALSE(first);
    EXPECT_NE(panel->HostedForm(), nullptr);
    // A count of 1 shows the old instance was destroyed and not kept next to the new one.
    EXPECT_EQ(TTestForm::alive, 1);

    // Empty: nothing hosted, the saved name stays.
    panel->SetFormName(QString());
    FlushDeletes();
    EXPECT_EQ(panel->HostedForm(), nullptr);
    EXPECT_EQ(TTestForm::alive, 0);
    // An empty name drops the form but does not clear SavedFormName.
    EXPECT_EQ(panel->SavedFormName(), QStringLiteral("TestForm"));
}

// A caption set on the panel is not overwritten by the hosted form's title.
TEST_F(Panel, PanelWithACaptionKeepsIt)
{
    panel->SetCaption(QStringLiteral("Mine"));
    panel->SetFormName(QStringLiteral("TestForm"));
    EXPECT_EQ(panel->Caption(), QStringLiteral("Mine"));
}

TEST_F(Panel, RefusingFormAndUnknownClassKeepTheHostedForm)
{
    panel->SetFormName(QStringLiteral("TestForm"));
    QWidget* hosted = panel->HostedForm();

    TTestForm::refuseClose = true;
    // The close is refused, so the form stays and FormName still reports the old name.
    panel->SetFormName(QString());
    EXPECT_EQ(panel->HostedForm(), hosted);
    EXPECT_EQ(panel->FormName(), QStringLiteral("TestForm"));
    TTestForm::refuseClose = false;

    try {
        // The exception reaches the caller; FAIL() runs only when nothing is thrown.
        panel->SetFormName(QStringLiteral("Missing"));
        FAIL() << "no error for an unknown class";
    } catch (const EClassNotFound& e) {
        EXPECT_STREQ(e.what(), "Class TMissing not found");
    }
    EXPECT_EQ(panel->HostedForm(), hosted);
    // Unlike a refused close, a failed lookup still stores the new name in both FormName and
    // SavedFormName while the old form stays hosted.
    EXPECT_EQ(panel->FormName(), QStringLiteral("Missing"));
    EXPECT_EQ(panel->SavedFormName(), QStringLiteral("Missing"));
    // Updates are switched back on even though hosting ended in an exception.
    EXPECT_TRUE(panel->updatesEnabled());
}

// While loading, the name is only recorded, and Loaded() does not create the form either.
TEST_F(Panel, FormNameWhileLoadingIsOnlyStored)
{
    panel->BeginLoading();
    panel->SetFormName(QStringLiteral("TestForm"));
    panel->Loaded();
    EXPECT_EQ(panel->FormName(), QStringLiteral("TestForm"));
    EXPECT_EQ(panel->HostedForm(), nullptr);
    EXPECT_EQ(TTestForm::alive, 0);
}

TEST_F(Panel, HostedFormIsFreedWithThePanel)
{
    panel->SetFormName(QStringLiteral("TestForm"));
    EXPECT_EQ(TTestForm::alive, 1);
    delete panel;
    // The count drops without a flush, so the hosted form is destroyed together with the panel.
    EXPECT_EQ(TTestForm::alive, 0);
}

// FindFirstFocusChild searches children in creation order, skipping widgets without a tab stop and
// disabled ones and descending into nested panels.
TEST_F(Panel, FocusGoesToTheFirstFocusableChild)
{
    auto* plain = new QWidget(panel);  // no tab stop: skipped
    plain->setFocusPolicy(Qt::NoFocus);
    auto* inner = new TqmPanel(panel);  // a panel: searched
    auto* disabled = new QLineEdit(inner);
    disabled->setEnabled(false);
    auto* target = new QLineEdit(inner);
    auto* later = new QLineEdit(panel);
    (void)plain;
    (void)later;
    // Order plain, inner, later: plain is skipped, inner is entered, disabled is passed over, so
    // target wins even though later is a direct child of the panel.
    EXPECT_EQ(TqmPanel::FindFirstFocusChild(panel), target);

    // A hosted form with an active control hands over that control.
    TqmPanel other(nullptr);
    other.SetFormName(QStringLiteral("TestForm"));
    auto* hosted = static_cast<TTestForm*>(other.HostedForm());
    auto* second = new QLineEdit(hosted);
    // second comes after the form's own edit, so returning it shows that the hosted form's focused
    // control takes precedence over the first focusable child.
    second->setFocus();
    EXPECT_EQ(TqmPanel::FindFirstFocusChild(&other), second);
    // An empty panel has nothing to offer and gives nullptr; it is parented to form so that the
    // fixture frees it.
    EXPECT_EQ(TqmPanel::FindFirstFocusChild(new TqmPanel(form.get())), nullptr);
}

TEST_F(Panel, DockingIntoATargetThroughTheManager)
{
    auto* manager = new TaqDockingManager(form.get());
    auto* target = new QWidget(form.get());
    target->setGeometry(200, 0, 200, 300);
    panel->setGeometry(0, 0, 100, 100);
    // A DockID set before docking becomes the docking control's Id.
    panel->DockID = QUuid::createUuid();
    const QUuid id = panel->DockID;
    form->show();

    // SetDockTo wraps the panel in a new docking control that the manager lists, names
    // aqDockingControl1 and tags with the panel; the panel is reparented into it and the control
    // is placed in target.
    panel->SetDockTo(target);
    TaqDockingControl* control = panel->DockingControl();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(manager->Items().contains(control));
    EXPECT_EQ(control->objectName(), QStringLiteral("aqDockingControl1"));
    EXPECT_EQ(control->Id(), id);
    EXPECT_EQ(control->Tag(), panel);
    EXPECT_EQ(panel->parentWidget(), control);
    EXPECT_EQ(control->parentWidget(), target);
    EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(panel->Docked());
    EXPECT_EQ(panel->DockTo(), target);

    // Docking permission follows AllowDock.
    panel->SetAllowDock(false);
    // With AllowDock off the control refuses to dock, whatever arguments it is given.
    EXPECT_FALSE(control->DockOver(nullptr, {}, 0));

    // Caption now lives on the docking control; the panel's text stays.
    panel->SetCaption(QStringLiteral("Docked"));
    EXPECT_EQ(control->Caption(), QStringLiteral("Docked"));
    EXPECT_EQ(panel->Caption(), QStringLiteral("Docked"));

    // A target that is no widget fails inside the manager: swallowed.
    QObject notAWidget;
    // Docked stays true after the failed call, so the earlier docking is kept.
    panel->SetDockTo(&notAWidget);
    EXPECT_TRUE(panel->Docked());
    // A null target undocks the panel.
    panel->SetDockTo(nullptr);
    EXPECT_FALSE(panel->Docked());
}

// While the manager is between BeginUpdate and EndUpdate, SetDockTo creates the control and
// reports Docked, but the control is not yet placed under target.
TEST_F(Panel, BusyManagerDefersTheDocking)
{
    auto* manager = new TaqDockingManager(form.get());
    auto* target = new QWidget(form.get());
    manager->BeginUpdate();
    panel->SetDockTo(target);
    EXPECT_TRUE(panel->Docked());
    EXPECT_NE(panel->DockingControl()->parentWidget(), target);
    // BeginUpdate needs a matching EndUpdate; form's teardown then frees the manager, the target
    // and the control.
    manager->EndUpdate();
}

// Floating builds a top-level window from the stored float bounds and the caption.
TEST_F(Panel, FloatingUsesTheFloatingBounds)
{
    new TaqDockingManager(form.get());
    form->show();
    panel->SetBounds(0, 0, 160, 120);
    panel->SetFloatLeft(50);
    panel->SetFloatTop(60);
    panel->SetCaption(QStringLiteral("Tools"));
    panel->SetFloat(true);
    ASSERT_NE(panel->DockingControl(), nullptr);
    QWidget* floating = panel->FloatingForm();
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->isWindow());
    EXPECT_EQ(floating->windowTitle(), QStringLiteral("Tools"));
    // A floating panel does not count as docked.
    EXPECT_FALSE(panel->Docked());
    EXPECT_EQ(panel->FloatLeft(), 50);
    EXPECT_EQ(panel->FloatTop(), 60);
    EXPECT_EQ(panel->FloatWidth(), 160);
    EXPECT_EQ(panel->FloatHeight(), 120);
    // Only the size is compared: the 160x120 stored by SetBounds.
    EXPECT_EQ(floating->geometry().size(), QSize(160, 120));

    panel->SetFloatWidth(200);  // right := left + 200, applied at once
    // Right is left plus width: 50 + 200 = 250, and the floating window is resized straight away.
    EXPECT_EQ(panel->DockingControl()->FloatingRight(), 250);
    EXPECT_EQ(floating->geometry().width(), 200);

    // Switching floating off docks the panel again.
    panel->SetFloat(false);
    EXPECT_TRUE(panel->Docked());
    EXPECT_FALSE(panel->Float());
}

// With no manager the panel has no docking control, so SetDocked(true) leaves Docked false.
TEST_F(Panel, DockedSetterNeedsADockingControl)
{
    panel->SetDocked(true);
    EXPECT_FALSE(panel->Docked());
}

// Counts paint events, so a test can tell whether a repaint happened synchronously.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// SuspendRedraw(widget, suspend, repaint): suspending switches updates off; resuming switches them
// on and repaints at once only when repaint is true.
TEST(SuspendRedraw, ResumesWithAndWithoutRepaint)
{
    EnsureApp();
    PaintCounter w;
    w.resize(50, 50);
    w.show();
    // Delivers the paint from show() before counting starts.
    QCoreApplication::processEvents();
    SuspendRedraw(&w, true, true);  // repaint is not looked at when suspending
    EXPECT_FALSE(w.updatesEnabled());
    // The counter is reset after suspending, so only paints caused by resuming are counted.
    w.paints = 0;
    SuspendRedraw(&w, false, false);
    EXPECT_TRUE(w.updatesEnabled());
    EXPECT_EQ(w.paints, 0);  // switched on only, nothing painted
    SuspendRedraw(&w, true, false);
    SuspendRedraw(&w, false, true);
    // No event processing happens before this check, so the paint must have been done inside
    // SuspendRedraw.
    EXPECT_GE(w.paints, 1);  // painted at once, not on the next event loop turn
}

}  // namespace
