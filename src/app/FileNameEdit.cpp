/*
 * Builds the field's Browse button with the drawn folder picture, puts it after the text field,
 * and re-emits its clicks as BrowseClicked for the owner to run the dialog.
 */
#include "app/FileNameEdit.h"

#include "app/AppPictures.h"

#include <QLineEdit>
#include <QPushButton>

TFileNameEdit::TFileNameEdit(const QString& LabelText, QWidget* Parent)
    : TLabeledEdit(LabelText, Parent), button_(new QPushButton(QStringLiteral("Browse"), this))
{
    Edit()->setPlaceholderText(QStringLiteral("<select a file>"));
    const QPixmap picture = BrowsePicture();
    button_->setIcon(picture);
    // The icon size comes from the pixmap's size in units, so a ratio-2 picture shows at 12 x 11
    // rather than 24 x 22.
    button_->setIconSize(picture.deviceIndependentSize().toSize());
    button_->setFixedSize(kButtonWidth, kRowHeight);
    button_->setFocusPolicy(Qt::TabFocus);  // Tab reaches it; a click leaves the focus in the field
    AddTrailing(button_);
    connect(button_, &QPushButton::clicked, this, &TFileNameEdit::BrowseClicked);
}
