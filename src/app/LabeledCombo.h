#pragma once
// A drop-down selector with its caption (the Format selectors).  It offers a
// fixed list and always has one item selected.  `Picked` fires when the user
// picks an item; selecting from code raises nothing.

#include "app/LabeledField.h"

class QComboBox;

class TLabeledCombo : public TLabeledField {
    Q_OBJECT
public:
    TLabeledCombo(const QString& LabelText, const QStringList& Items, QWidget* Parent);

    QComboBox* Combo() const { return combo_; }
    int ItemIndex() const;
    void SetItemIndex(int Index);  // no event

signals:
    void Picked();

private:
    QComboBox* combo_;
};
