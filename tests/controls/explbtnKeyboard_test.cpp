// The explorer button to the keyboard and to assistive tools: Tab, Space,
// Enter and the accelerator press it, its Enabled is the widget's, and
// QAccessible sees a push button with a name, a description and a Press
// action.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "ButtonEvents.h"
#include "QtTestApp.h"
#include "controls/explbtn.h"

namespace {

// A window holding a line edit and two buttons, with the focus starting in the edit. Only a has an
// accelerator (G, from "&Go"). Each button's OnClick bumps its own counter.
class ButtonKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        host = std::make_unique<QWidget>();
        host->resize(300, 200);
        edit = new QLineEdit(host.get());
        edit->setGeometry(10, 10, 100, 20);
        a = new TExplorerButton(host.get());
        a->setGeometry(10, 40, 40, 30);
        a->SetCaption(QStringLiteral("&Go"));
        b = new TExplorerButton(host.get());
        b->setGeometry(60, 40, 40, 30);
        b->SetCaption(QStringLiteral("Swap"));
        host->show();
        host->activateWindow();
        // Focus and key events need an active window; an ASSERT here stops the test before any key
        // is sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        edit->setFocus();
        QObject::connect(a, &TExplorerButton::OnClick, [this] { ++clicksA; });
        QObject::connect(b, &TExplorerButton::OnClick, [this] { ++clicksB; });
    }

    std::unique_ptr<QWidget> host;
    QLineEdit* edit = nullptr;
    TExplorerButton* a = nullptr;
    TExplorerButton* b = nullptr;
    int clicksA = 0;
    int clicksB = 0;
};

TEST_F(ButtonKeyboard, TabReachesTheButtonsAndAClickLeavesTheFocusAlone)
{
    // The tab order follows creation order: edit, then a, then b.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), a);
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), b);

    // A pointer click on a toolbar-like button does not take the focus.
    edit->setFocus();
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(QApplication::focusWidget(), edit);

    // A disabled button is skipped.
    a->SetEnabled(false);
    // With a disabled, Tab from the edit passes over it and lands on b.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), b);
}

TEST_F(ButtonKeyboard, KeysThatPressTheButton)
{
    // Each way of pressing is tried with the button enabled, expecting one click, and disabled,
    // expecting none.
    const struct {
        const char* name;
        std::function<void()> keys;
    } cases[] = {
        {"Space", [this] { QTest::keyClick(a, Qt::Key_Space); }},
        {"Return", [this] { QTest::keyClick(a, Qt::Key_Return); }},
        {"keypad Enter", [this] { QTest::keyClick(a, Qt::Key_Enter, Qt::KeypadModifier); }},
        // The accelerator works from anywhere in the window.
        {"Alt+G in the text field", [this] { QTest::keyClick(edit, Qt::Key_G, Qt::AltModifier); }},
    };
    for (const auto& c : cases) {
        for (bool enabled : {true, false}) {
            a->SetEnabled(enabled);
            // A disabled widget cannot keep the focus, so in the disabled run the focus is put on
            // the edit instead.
            a->setFocus();
            if (!enabled)
                edit->setFocus();
            clicksA = 0;
            c.keys();
            EXPECT_EQ(clicksA, enabled ? 1 : 0) << c.name << (enabled ? "" : " (disabled)");
            // A complete key click must not leave the pressed look behind.
            EXPECT_FALSE(a->Pressed()) << c.name;
        }
    }
    // Other keys do nothing.
    a->setFocus();
    clicksA = 0;
    // X, and G without Alt, are not press keys for a focused button.
    QTest::keyClick(a, Qt::Key_X);
    QTest::keyClick(a, Qt::Key_G);
    QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier);  // "Swap" has no accelerator
    EXPECT_EQ(clicksA + clicksB, 0);
}

TEST_F(ButtonKeyboard, SpaceShowsThePressUntilReleasedAndEscapeOrLeavingCancels)
{
    a->setFocus();
    // Holding Space shows the press, but the click comes only with the release.
    QTest::keyPress(a, Qt::Key_Space);
    EXPECT_TRUE(a->Pressed());
    EXPECT_EQ(clicksA, 0);
    QTest::keyRelease(a, Qt::Key_Space);
    EXPECT_EQ(clicksA, 1);
    EXPECT_FALSE(a->Pressed());

    QTest::keyPress(a, Qt::Key_Space);
    // Escape while Space is held cancels the press, so the later release does not click and the
    // count stays at 1.
    QTest::keyClick(a, Qt::Key_Escape);
    EXPECT_FALSE(a->Pressed());
    QTest::keyRelease(a, Qt::Key_Space);
    EXPECT_EQ(clicksA, 1);

    QTest::keyPress(a, Qt::Key_Space);
    // Losing the focus while Space is held also cancels, with the same result.
    edit->setFocus();
    EXPECT_FALSE(a->Pressed());
    QTest::keyRelease(a, Qt::Key_Space);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(ButtonKeyboard, EnabledIsTheWidgetsEnabledState)
{
    SendEnter(a);
    Press(a);
    ASSERT_TRUE(a->Pressed());
    // Disabling the parent disables the button and ends its press.
    host->setEnabled(false);
    EXPECT_FALSE(a->Enabled());
    EXPECT_FALSE(a->Pressed());
    EXPECT_FALSE(a->MouseInside());
    // Click() from code does nothing while the button is disabled.
    a->Click();
    EXPECT_EQ(clicksA, 0);
    host->setEnabled(true);
    EXPECT_TRUE(a->Enabled());

    // SetEnabled and the widget's setEnabled act on one shared state, in both directions.
    a->SetEnabled(false);
    EXPECT_FALSE(a->isEnabled());
    a->setEnabled(true);
    EXPECT_TRUE(a->Enabled());
}

TEST_F(ButtonKeyboard, EveryClickAlsoEmitsQtsClicked)
{
    int clicked = 0;
    // The button is a QAbstractButton, so it also has Qt's clicked signal. A pointer click and a
    // Return key each raise both signals, giving 2 and 2.
    QObject::connect(a, &QAbstractButton::clicked, [&] { ++clicked; });
    ClickAt(a);
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(clicksA, 2);
    EXPECT_EQ(clicked, 2);
}

TEST_F(ButtonKeyboard, FocusShowsTheHotLookAndADottedMark)
{
    // At 28 x 45, row 4 and row 40 both lie four pixels in from the edges, where the focus mark is
    // drawn.
    b->resize(28, 45);
    b->SetOptions(boPopupMark | boShowBevel | boShowBorder);
    b->SetButtonColor(RGBColor(200, 220, 240));
    const QRgb face = qRgb(200, 220, 240);
    // The picture without focus is the baseline: no mark and a flat face at (1, 1).
    const QImage away = b->RenderPicture();
    b->setFocus();
    ASSERT_TRUE(b->hasFocus());
    const QImage focused = b->RenderPicture();
    EXPECT_EQ(away.pixel(1, 1), face);
    EXPECT_EQ(focused.pixel(1, 1), ToQColor(clBtnHighlight).rgb());  // raised, as under the pointer
    // The mark: a dotted line four pixels in (border, bevel, a gap of two).
    auto darkInRow = [](const QImage& img, int y) {
        int dark = 0;
        for (int x = 4; x <= 23; ++x)
            dark += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
        return dark;
    };
    EXPECT_EQ(darkInRow(away, 4), 0);
    // darkInRow scans 20 pixels (x = 4..23). Between 8 and 12 dark ones means roughly every other
    // pixel, so the line is dotted, not solid.
    EXPECT_GE(darkInRow(focused, 4), 8);
    EXPECT_LE(darkInRow(focused, 4), 12);  // dotted, not solid
    EXPECT_GE(darkInRow(focused, 40), 8);
    // (3, 3) falls in the two-pixel gap inside the bevel, so it keeps the face colour even with
    // focus.
    EXPECT_EQ(focused.pixel(3, 3), face);
}

// --- assistive tools ---------------------------------------------------------

QAccessibleInterface* Access(QWidget* w)
{
    // Uses EXPECT rather than ASSERT so the helper can still return a value; callers that
    // dereference the result check it themselves.
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    EXPECT_NE(i, nullptr);
    return i;
}

TEST_F(ButtonKeyboard, AssistiveToolsSeeAPushButtonWithNameAndDescription)
{
    // The Name comes from the caption with accelerators and the leading space stripped, from the
    // hint when the caption is empty, or from an explicit accessible name when one is set. The
    // Description is the hint.
    const struct {
        const char* caption;
        TExplorerButtonOptions options;
        const char* hint;
        const char* accessibleName;
        const char* name;
        const char* description;
    } cases[] = {
        {"&Go", boShowBevel, "", "", "Go", ""},
        {" Repair", boShowBevel, "", "", "Repair", ""},
        {"Swap", boIconOnly | boShowBevel, "Swap files", "", "Swap", "Swap files"},
        {"", boShowBevel, "Open a map", "", "Open a map", "Open a map"},
        {"Go", boShowBevel, "", "Start the conversion", "Start the conversion", ""},
    };
    for (const auto& c : cases) {
        // Each case builds a fresh button on the stack, and it is destroyed at the end of the
        // iteration.
        TExplorerButton button(host.get());
        button.SetHint(QString::fromLatin1(c.hint));
        button.SetCaption(QString::fromLatin1(c.caption));
        button.SetOptions(c.options);
        button.setAccessibleName(QString::fromLatin1(c.accessibleName));
        QAccessibleInterface* i = Access(&button);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->role(), QAccessible::PushButton) << c.caption;
        EXPECT_EQ(i->text(QAccessible::Name).toStdString(), c.name) << c.caption;
        EXPECT_EQ(i->text(QAccessible::Description).toStdString(), c.description) << c.caption;
    }
    QAccessibleInterface* i = Access(a);
    EXPECT_TRUE(i->state().focusable);
    // The press action's key binding is the accelerator, Alt+G, written in native text.
    EXPECT_EQ(i->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              QStringList{QKeySequence(Qt::ALT | Qt::Key_G).toString(QKeySequence::NativeText)});
    a->SetEnabled(false);
    EXPECT_TRUE(i->state().disabled);
    // A disabled button offers no actions at all.
    EXPECT_TRUE(i->actionInterface()->actionNames().isEmpty());
}

TEST_F(ButtonKeyboard, PressActionClicksOrPopsTheMenu)
{
    QAccessibleActionInterface* actions = Access(a)->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Without a menu, press is the only action.
    EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicksA, 1);

    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    a->SetDropDownMenu(&menu);
    // Attaching a drop-down menu shows up as hasPopup and adds the show-menu action.
    EXPECT_TRUE(Access(a)->state().hasPopup);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    bool shown = false;
    // Closes the menu once the event loop runs again, so the test does not wait for user input.
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        shown = true;
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    QTimer::singleShot(5000, &menu, &QMenu::close);  // never hang on a menu left open
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(shown);
    EXPECT_EQ(clicksA, 1);  // a drop-down button pops its menu instead of clicking
}

TEST_F(ButtonKeyboard, GroupedButtonsAreCheckableAndDownIsChecked)
{
    // Ungrouped buttons are not checkable.
    EXPECT_FALSE(Access(a)->state().checkable);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    // Giving a group index makes a button checkable, and its Down state is reported as checked.
    EXPECT_TRUE(Access(a)->state().checkable);
    a->SetDown(true);
    EXPECT_TRUE(Access(a)->state().checked);
    b->SetDown(true);
    // Putting b down releases a, because both share group 1.
    EXPECT_FALSE(Access(a)->state().checked);
    EXPECT_TRUE(Access(b)->state().checked);
}

}  // namespace
