/*
 * Builds a captioned row around a line edit and forwards every text change, typed or set by code,
 * as Changed.
 */
#include "app/LabeledEdit.h"

#include <QLineEdit>

TLabeledEdit::TLabeledEdit(const QString& LabelText, QWidget* Parent)
    : TLabeledField(LabelText, Parent), edit_(new QLineEdit(this))
{
    SetField(edit_);
    connect(edit_, &QLineEdit::textChanged, this, &TLabeledEdit::Changed);
}

QString TLabeledEdit::Text() const
{
    return edit_->text();
}

void TLabeledEdit::SetText(const QString& Text)
{
    edit_->setText(Text);
}
