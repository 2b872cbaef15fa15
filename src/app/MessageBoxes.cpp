/*
 * Shows the window's message boxes modally with the application's display name as title and a
 * single OK button: a critical icon for errors, no icon for messages.
 */
#include "app/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

void TQtMessageBoxes::ShowError(QWidget* Parent, const QString& Text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), Text, QMessageBox::Ok,
                    Parent);
    box.exec();
}

void TQtMessageBoxes::ShowMessage(QWidget* Parent, const QString& Text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), Text, QMessageBox::Ok,
                    Parent);
    box.exec();
}
