/*
 * A horizontal header view that owns a one-column model with no rows; the model's header label
 * holds the section text, which SectionText reads back.
 */
#include "app/HeaderStrip.h"

#include <QStandardItemModel>

THeaderStrip::THeaderStrip(const QString& Section, QWidget* Parent)
    : QHeaderView(Qt::Horizontal, Parent), model_(new QStandardItemModel(0, 1, this))
{
    model_->setHorizontalHeaderLabels({Section});
    setModel(model_);
    setSortIndicatorShown(false);
    setSectionsClickable(false);
    setSectionsMovable(false);
    // Stretching the last section makes the single section span the whole strip.
    setStretchLastSection(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::NoFocus);
}

QString THeaderStrip::SectionText() const
{
    return model_->headerData(0, Qt::Horizontal).toString();
}
