/*
 * Mirrors a QAction's checked and enabled states onto a TExplorerButton. The constructor records
 * both states and listens to changed. ActionChanged passes only the states that differ to
 * SetChecked and SetEnabled, which update a linked button and then record the new value.
 */
#include "controls/explbtnActionLink.h"

#include <QAction>

#include "controls/explbtn.h"

TExplorerButtonActionLink::TExplorerButtonActionLink(QAction* action) : FAction(action)
{
    FChecked = action->isChecked();
    FEnabled = action->isEnabled();
    connect(action, &QAction::changed, this, &TExplorerButtonActionLink::ActionChanged);
}

void TExplorerButtonActionLink::AssignClient(TExplorerButton* client)
{
    FClient = client;
}

bool TExplorerButtonActionLink::IsCheckedLinked() const
{
    return FAction && FClient && FAction->isCheckable() && FChecked == FClient->Down();
}

bool TExplorerButtonActionLink::IsEnabledLinked() const
{
    return FAction && FClient;
}

void TExplorerButtonActionLink::SetChecked(bool value)
{
    // Tested before FChecked changes, so a button whose Down already differs from the action keeps
    // it.
    if (IsCheckedLinked())
        FClient->SetDown(value);
    FChecked = value;
}

void TExplorerButtonActionLink::SetEnabled(bool value)
{
    if (IsEnabledLinked())
        FClient->SetEnabled(value);
    FEnabled = value;
}

void TExplorerButtonActionLink::ActionChanged()
{
    if (!FAction)
        return;
    if (FAction->isChecked() != FChecked)
        SetChecked(FAction->isChecked());
    if (FAction->isEnabled() != FEnabled)
        SetEnabled(FAction->isEnabled());
}
