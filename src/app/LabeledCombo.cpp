/*
 * Builds a captioned row around a fixed, non-editable combo box and forwards the user's picks as
 * Picked.
 */
#include "app/LabeledCombo.h"

#include <QComboBox>

TLabeledCombo::TLabeledCombo(const QString& LabelText, const QStringList& Items, QWidget* Parent)
    : TLabeledField(LabelText, Parent), combo_(new QComboBox(this))
{
    combo_->addItems(Items);
    combo_->setEditable(false);
    SetField(combo_);
    // activated fires only for choices the user makes, so SetItemIndex raises nothing.
    connect(combo_, &QComboBox::activated, this, &TLabeledCombo::Picked);
}

int TLabeledCombo::ItemIndex() const
{
    return combo_->currentIndex();
}

void TLabeledCombo::SetItemIndex(int Index)
{
    combo_->setCurrentIndex(Index);
}
