#pragma once
// The link between a TExplorerButton and its QAction: the action's checked
// state drives the button's Down (when they agreed before the change) and
// its enabled state drives the button's Enabled (the widget's enabled state).

#include <QObject>
#include <QPointer>

class QAction;
class TExplorerButton;

class TExplorerButtonActionLink : public QObject {
    Q_OBJECT
public:
    explicit TExplorerButtonActionLink(QAction* action);

    QAction* Action() const { return FAction; }
    // Binds the link to its button.
    void AssignClient(TExplorerButton* client);
    // True when the action is checkable and its checked state (as it stood
    // before the change being applied) equals the button's Down.
    bool IsCheckedLinked() const;
    bool IsEnabledLinked() const;
    void SetChecked(bool value);
    void SetEnabled(bool value);

private:
    void ActionChanged();

    QPointer<QAction> FAction;
    QPointer<TExplorerButton> FClient;
    bool FChecked = false;  // the action's checked state last seen
    bool FEnabled = true;   // the action's enabled state last seen
};
