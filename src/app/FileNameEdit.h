#pragma once
// A file field: the file name, its caption, and a Browse button that asks for
// a file through a dialog with the field's title, filter and filter index.
// The dialog itself is run by the owner (see FileDialogs.h), which answers
// `BrowseClicked`.

#include "app/LabeledEdit.h"

class QPushButton;

class TFileNameEdit : public TLabeledEdit {
    Q_OBJECT
public:
    static constexpr int kButtonWidth = 60;

    TFileNameEdit(const QString& LabelText, QWidget* Parent);

    QPushButton* BrowseButton() const { return button_; }

    QString DialogTitle;
    // "description|pattern|..." and the entry chosen in it, from 1 (0: the first).
    QString Filter;
    int FilterIndex = 0;

signals:
    void BrowseClicked();

private:
    QPushButton* button_;
};
