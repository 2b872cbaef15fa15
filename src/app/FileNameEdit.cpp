#include "app/FileNameEdit.h"

#include "app/AppPictures.h"

#include <QLineEdit>
#include <QPushButton>

TFileNameEdit::TFileNameEdit(const QString& LabelText, QWidget* Parent)
    : TLabeledEdit(LabelText, Parent), button_(new QPushButton(QStringLiteral("Browse"), this))
{
    Edit()->setPlaceholderText(QStringLiteral("<select a file>"));
    button_->setIcon(BrowsePicture());
    button_->setIconSize(BrowsePicture().size());
    button_->setFixedSize(kButtonWidth, kRowHeight);
    button_->setFocusPolicy(Qt::NoFocus);
    AddTrailing(button_);
    connect(button_, &QPushButton::clicked, this, &TFileNameEdit::BrowseClicked);
}
