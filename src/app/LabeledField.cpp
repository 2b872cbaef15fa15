/*
 * Lays out a fixed 21-pixel row. The constructor puts the 45-pixel caption into a zero-margin
 * horizontal layout, SetField appends the field and watches its focus, and AddTrailing appends
 * after whatever is already there, so it must follow SetField. The event filter turns the caption
 * bold on focus-in and back on focus-out.
 */
#include "app/LabeledField.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

TLabeledField::TLabeledField(const QString& LabelText, QWidget* Parent)
    : QWidget(Parent), label_(new QLabel(LabelText, this))
{
    setFixedHeight(kRowHeight);
    label_->setFixedWidth(kLabelMargin);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_->setIndent(4);
    label_->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(label_);
}

QString TLabeledField::LabelText() const
{
    return label_->text();
}

bool TLabeledField::LabelBold() const
{
    return label_->font().bold();
}

void TLabeledField::SetField(QWidget* Field)
{
    field_ = Field;
    field_->setFixedHeight(kRowHeight);
    // The cast relies on the constructor having installed a QHBoxLayout; stretch 1 gives the field
    // the row's spare width.
    static_cast<QHBoxLayout*>(layout())->addWidget(field_, 1);
    field_->installEventFilter(this);
    label_->setBuddy(field_);
    // Focus given to the row, or to the caption's buddy, lands on the field.
    setFocusProxy(field_);
}

void TLabeledField::AddTrailing(QWidget* Widget)
{
    static_cast<QHBoxLayout*>(layout())->addWidget(Widget);
}

bool TLabeledField::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == field_) {
        if (Event->type() == QEvent::FocusIn)
            SetLabelBold(true);
        else if (Event->type() == QEvent::FocusOut)
            SetLabelBold(false);
    }
    // Events pass on unfiltered, so the field still receives its own focus events.
    return QWidget::eventFilter(Watched, Event);
}

void TLabeledField::SetLabelBold(bool Bold)
{
    QFont font = label_->font();
    if (font.bold() == Bold)
        return;
    font.setBold(Bold);
    label_->setFont(font);
}
