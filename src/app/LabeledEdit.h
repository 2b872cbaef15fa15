#pragma once
// A text field with its caption (the Path fields).  `Changed` fires at once
// whenever the text changes, typed or written by code, and only then.

#include "app/LabeledField.h"

class QLineEdit;

class TLabeledEdit : public TLabeledField {
    Q_OBJECT
public:
    TLabeledEdit(const QString& LabelText, QWidget* Parent);

    QLineEdit* Edit() const { return edit_; }
    QString Text() const;
    // Writes the text; `Changed` runs inside this call when it differs.
    void SetText(const QString& Text);

signals:
    void Changed();

private:
    QLineEdit* edit_;
};
