// Behaviour of the explorer button through synthetic events.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <memory>

#include "ButtonEvents.h"
#include "QtTestApp.h"
#include "controls/Accelerators.h"
#include "controls/explbtn.h"

namespace {

// A shown host with two side-by-side buttons. Each button's OnClick counts into clicksA or
// clicksB.
class ButtonBehaviour : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        host = std::make_unique<QWidget>();
        host->resize(300, 200);
        a = new TExplorerButton(host.get());
        a->setGeometry(10, 10, 40, 30);
        b = new TExplorerButton(host.get());
        b->setGeometry(60, 10, 40, 30);
        host->show();
        connect(a, &clicksA);
        connect(b, &clicksB);
    }

    // Passing btn as the context object ties the connection to the button's lifetime. The counter
    // points into the fixture, which outlives both buttons.
    static void connect(TExplorerButton* btn, int* counter)
    {
        QObject::connect(btn, &TExplorerButton::OnClick, btn, [counter] { ++*counter; });
    }

    std::unique_ptr<QWidget> host;
    TExplorerButton* a = nullptr;
    TExplorerButton* b = nullptr;
    int clicksA = 0;
    int clicksB = 0;
};

TEST_F(ButtonBehaviour, DefaultsAfterConstruction)
{
    // A parentless button, used only to check the values right after construction.
    TExplorerButton btn;
    EXPECT_EQ(btn.size(), QSize(50, 40));
    EXPECT_EQ(btn.Alignment(), taCenter);
    EXPECT_EQ(btn.Layout(), blBitmapTop);
    EXPECT_EQ(btn.Options(), boMonoDisplay | boPopupMark | boShowBevel | boShowBorder);
    EXPECT_EQ(btn.ShadingType(), stMedium);
    EXPECT_EQ(btn.Margin(), 2);
    EXPECT_EQ(btn.UnselectedFontColor(), static_cast<TColor>(0xFF000008));
    EXPECT_EQ(btn.ButtonColor(), 0x1FFFFFFF);
    EXPECT_EQ(btn.GaugeColor(), clNone);
    EXPECT_EQ(btn.BorderColor(), clNone);
    EXPECT_TRUE(btn.ShowDownPattern());
    EXPECT_TRUE(btn.Enabled());
    EXPECT_EQ(btn.ImageIndex(), 0);
    EXPECT_TRUE(btn.Caption().isEmpty());
    EXPECT_FALSE(btn.Pressed());
    EXPECT_FALSE(btn.MouseInside());
}

TEST_F(ButtonBehaviour, HoverReportsEnterAndExit)
{
    int enters = 0, exits = 0;
    QObject::connect(a, &TExplorerButton::OnEnter, [&] { ++enters; });
    QObject::connect(a, &TExplorerButton::OnExit, [&] { ++exits; });
    // SendEnter and SendLeave drive MouseInside and raise OnEnter and OnExit once each.
    SendEnter(a);
    EXPECT_TRUE(a->MouseInside());
    SendLeave(a);
    EXPECT_FALSE(a->MouseInside());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);

    // Disabled buttons still see the pointer.
    a->SetEnabled(false);
    SendEnter(a);
    SendLeave(a);
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(exits, 2);
}

TEST_F(ButtonBehaviour, PressAndReleaseInsideClicks)
{
    SendEnter(a);
    Press(a);
    EXPECT_TRUE(a->Pressed());
    Release(a);
    EXPECT_FALSE(a->Pressed());
    EXPECT_EQ(clicksA, 1);
    EXPECT_FALSE(a->Down());  // ungrouped buttons never stay down
}

TEST_F(ButtonBehaviour, ReleaseOutsideLeavesThePressForALaterRelease)
{
    SendEnter(a);
    Press(a);
    // Dragged out with the button held: the crossing comes from the moves.
    SendMouse(a, QEvent::MouseMove, {-20, 5});
    EXPECT_FALSE(a->MouseInside());
    // A release outside does not click and keeps Pressed, so a release after returning can still
    // complete the click.
    Release(a, {-20, 5});
    EXPECT_TRUE(a->Pressed());
    EXPECT_EQ(clicksA, 0);

    // Coming back shows the pressed look without a new press...
    SendEnter(a);
    EXPECT_TRUE(a->Pressed());
    EXPECT_TRUE(a->MouseInside());
    // ...and a release that reaches the button clicks it.
    Release(a);
    EXPECT_EQ(clicksA, 1);
    EXPECT_FALSE(a->Pressed());
}

TEST_F(ButtonBehaviour, DisabledButtonIgnoresPressReleaseAndAccelerator)
{
    a->SetCaption(QStringLiteral("&Go"));
    a->SetEnabled(false);
    SendEnter(a);
    Press(a);
    EXPECT_FALSE(a->Pressed());
    Release(a);
    // DialogChar returns false, meaning the key was not handled, because the button is disabled.
    EXPECT_FALSE(a->DialogChar(QLatin1Char('g')));
    EXPECT_EQ(clicksA, 0);
    a->Click();
    EXPECT_EQ(clicksA, 0);
}

TEST_F(ButtonBehaviour, EnabledChangeResetsState)
{
    SendEnter(a);
    Press(a);
    a->SetEnabled(true);  // no change: nothing happens
    EXPECT_TRUE(a->Pressed());
    EXPECT_TRUE(a->MouseInside());

    // Group index 0 means ungrouped. Disabling clears both the press and the hover.
    a->SetGroupIndex(0);
    a->SetEnabled(false);
    EXPECT_FALSE(a->Pressed());
    EXPECT_FALSE(a->MouseInside());

    // A grouped button keeps Down; an ungrouped one (forced down) loses it.
    b->SetGroupIndex(3);
    b->SetDown(true);
    b->SetEnabled(false);
    EXPECT_TRUE(b->Down());
}

TEST_F(ButtonBehaviour, GroupsReleaseEachOther)
{
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    // ClickAt presses and releases inside. The first click puts a down, and clicking b then
    // releases a.
    ClickAt(a);
    EXPECT_TRUE(a->Down());
    ClickAt(b);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());

    // A down button goes up only with AllowAllUp...
    ClickAt(b);
    EXPECT_TRUE(b->Down());
    a->SetAllowAllUp(true);  // copied to the whole group
    EXPECT_TRUE(b->AllowAllUp());
    ClickAt(b);
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(clicksB, 3);

    // Setting Down from code releases the others as well.
    a->SetDown(true);
    b->SetDown(true);
    EXPECT_FALSE(a->Down());

    // Leaving the group releases a down button.
    b->SetGroupIndex(0);
    EXPECT_FALSE(b->Down());
}

TEST_F(ButtonBehaviour, DownHasNoEffectOnUngroupedButtons)
{
    a->SetDown(true);
    EXPECT_FALSE(a->Down());
}

TEST_F(ButtonBehaviour, IconOnlyHintRules)
{
    // The hint is the caption with accelerators stripped: "S&wap && go" becomes "Swap & go", which
    // also becomes the tooltip.
    a->SetCaption(QStringLiteral("S&wap && go"));
    a->SetOptions(boIconOnly | boShowBevel);
    EXPECT_EQ(a->Hint(), QStringLiteral("Swap & go"));
    EXPECT_TRUE(a->ShowHint());
    EXPECT_EQ(a->toolTip(), QStringLiteral("Swap & go"));

    // Removing boIconOnly clears the hint it gave.
    a->SetOptions(boShowBevel);
    EXPECT_TRUE(a->Hint().isEmpty());
    EXPECT_FALSE(a->ShowHint());

    // A hint set by hand survives both ways...
    a->SetHint(QStringLiteral("Swap files"));
    a->SetShowHint(true);
    a->SetOptions(boIconOnly);
    EXPECT_EQ(a->Hint(), QStringLiteral("Swap files"));
    a->SetOptions({});
    EXPECT_EQ(a->Hint(), QStringLiteral("Swap files"));
    EXPECT_TRUE(a->ShowHint());
    // ...but a caption written with boIconOnly replaces it.
    a->SetOptions(boIconOnly);
    a->SetCaption(QStringLiteral("&Swap"));
    EXPECT_EQ(a->Hint(), QStringLiteral("Swap"));
}

TEST(StripAccelerators, Cases)
{
    // A single & is dropped and && becomes &. A trailing & has no character after it, so it stays.
    // "&&&x" reads as && followed by &x, giving "&x".
    const std::pair<const char*, const char*> cases[] = {{"&Go", "Go"},     {"a&&b", "a&b"}, {"&a&&b", "a&b"},
                                                         {"end&", "end&"},  {"", ""},        {"&&&x", "&x"},
                                                         {"plain", "plain"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(StripAccelerators(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    // && pairs are skipped, and the character after a lone & is returned, here 'C'. With no lone
    // &, a null QChar is returned.
    EXPECT_EQ(AcceleratorOf(QStringLiteral("a&&b&Cd")), QLatin1Char('C'));
    EXPECT_TRUE(AcceleratorOf(QStringLiteral("a&&b")).isNull());
}

TEST_F(ButtonBehaviour, AcceleratorClicks)
{
    a->SetCaption(QStringLiteral("&Go"));
    EXPECT_FALSE(a->DialogChar(QLatin1Char('x')));
    // A matching character clicks once and returns true, with no press left behind.
    EXPECT_TRUE(a->DialogChar(QLatin1Char('G')));
    EXPECT_EQ(clicksA, 1);
    EXPECT_FALSE(a->Pressed());
}

TEST_F(ButtonBehaviour, DropDownMenuPopsUpWithoutClick)
{
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    a->SetDropDownMenu(&menu);
    bool shown = false;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        shown = true;
        // The menu pops on the press, while the button is still shown as pressed.
        EXPECT_TRUE(a->Pressed());
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    QTimer::singleShot(5000, &menu, &QMenu::close);  // never hang on a menu left open
    ClickAt(a);
    EXPECT_TRUE(shown);
    // Once the menu closes, the press ends and OnClick never fires.
    EXPECT_FALSE(a->Pressed());
    EXPECT_EQ(clicksA, 0);
}

TEST_F(ButtonBehaviour, AllowPopupCanCancelThePress)
{
    QMenu menu;
    a->SetDropDownMenu(&menu);
    bool shown = false;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] { shown = true; });
    // A handler that sets handled vetoes the popup: no menu, no press, and the release does not
    // click.
    QObject::connect(a, &TExplorerButton::OnAllowPopup,
                     [](TExplorerButton*, bool* handled) { *handled = true; });
    SendEnter(a);
    Press(a);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(a->Pressed());
    Release(a);
    EXPECT_EQ(clicksA, 0);
}

TEST_F(ButtonBehaviour, PointerRecheckCountsEdgesAsOutside)
{
    SendEnter(a);
    const QPoint topLeft = host->mapToGlobal(a->geometry().topLeft());
    // RecheckPointer reports whether a global point is inside and updates MouseInside. For a
    // 40-wide button at left L, columns L+1 to L+39 count as inside, while L and L+40 do not.
    EXPECT_FALSE(a->RecheckPointer(topLeft));  // on the left/top edge
    EXPECT_FALSE(a->MouseInside());
    EXPECT_TRUE(a->RecheckPointer(topLeft + QPoint(1, 1)));
    EXPECT_FALSE(a->RecheckPointer(topLeft + QPoint(40, 5)));  // x = left + width
}

TEST_F(ButtonBehaviour, ActionLinkDrivesDownAndEnabled)
{
    QAction action;
    action.setCheckable(true);
    a->SetGroupIndex(2);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    // Group index 2 lets the button hold Down, so the checked state of the linked action can drive
    // it.
    a->SetAction(&action);

    action.setChecked(true);
    EXPECT_TRUE(a->Down());
    action.setEnabled(false);
    EXPECT_FALSE(a->Enabled());
    EXPECT_FALSE(a->isEnabled());  // Enabled is the widget's own state
    action.setEnabled(true);
    EXPECT_TRUE(a->Enabled());

    // Down set to false while the action stays checked: they disagree, so the
    // next change of the action's state leaves Down alone...
    a->SetDown(false);
    action.setChecked(false);
    EXPECT_FALSE(a->Down());
    // ...after which they agree again and the link is live.
    action.setChecked(true);
    EXPECT_TRUE(a->Down());

    // Clicking a linked button triggers its action once.
    a->Click();
    EXPECT_EQ(triggered, 1);
}

TEST_F(ButtonBehaviour, StoredPropertiesAcceptAndDiscardIBitmap)
{
    // An 8 x 8 glyph whose magenta border, including pixel (0, 0), is the mask colour.
    QImage glyph = KeyedImage(8, 8, Qt::magenta, QColor(50, 60, 70));
    // While loading, the properties are stored but no shaded image is built until Loaded.
    a->BeginLoading();
    a->ReadStoredProperties({{QStringLiteral("Caption"), QStringLiteral("Go")},
                             {QStringLiteral("IBitmap"), QByteArray("\x01\x02\x03", 3)},
                             {QStringLiteral("Bitmap"), glyph},
                             {QStringLiteral("Margin"), 0}});
    EXPECT_TRUE(a->ShadedImage().isNull());  // not while loading
    a->Loaded();
    EXPECT_EQ(a->Caption(), QStringLiteral("Go"));
    EXPECT_EQ(a->Margin(), 0);
    EXPECT_FALSE(a->ShadedImage().isNull());
    // The IBitmap entry is accepted by the reader but not kept as a property.
    EXPECT_TRUE(a->property("IBitmap").toByteArray().isEmpty());
    // An unknown property name makes ReadStoredProperties throw std::invalid_argument.
    EXPECT_THROW(a->ReadStoredProperties({{QStringLiteral("NoSuchThing"), 1}}), std::invalid_argument);
}

}  // namespace
