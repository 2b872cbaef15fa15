#pragma once
// The window's message boxes, behind a small interface so that tests can run
// the window headless: they record the texts instead of waiting for a click.

#include <QString>

class QWidget;

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // An error that ended a command (the window stays open and idle).
    virtual void ShowError(QWidget* Parent, const QString& Text) = 0;
    // A simple modal message with an OK button; returns when it is closed.
    virtual void ShowMessage(QWidget* Parent, const QString& Text) = 0;
};

// The real, modal boxes.
class TQtMessageBoxes : public IMessageBoxes {
public:
    void ShowError(QWidget* Parent, const QString& Text) override;
    void ShowMessage(QWidget* Parent, const QString& Text) override;
};
