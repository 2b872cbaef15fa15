/*
 * Asks for map passwords in a modal dialog and keeps them per file name in TMapPasswords. Request
 * first looks for a known password or an earlier refusal and calls Ask only when neither answers.
 * DialogPasswords supplies an Ask that runs a TPasswordDialog over the window. Passwords are
 * zeroed before they are dropped or replaced.
 */
#include "app/PasswordDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

void WipeText(std::string& text)
{
    // Zeroing before clear leaves no password characters in the buffer the string keeps.
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

}  // namespace

TPasswordDialog::TPasswordDialog(const QString& FileName, bool Wrong, QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("PasswordDialog"));
    setWindowTitle(QStringLiteral("Map password"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    QString name = QFileInfo(FileName).fileName();
    QString text = Wrong ? QStringLiteral("The password was not accepted.\n") : QString();
    text += QStringLiteral("The map %1 is protected by a password. Enter it to open the map.").arg(name);
    auto* prompt = new QLabel(text, this);
    prompt->setObjectName(QStringLiteral("PasswordPrompt"));
    prompt->setWordWrap(true);
    // The label shows only the file name; the tooltip gives the full name.
    prompt->setToolTip(FileName);
    layout->addWidget(prompt);
    PasswordField = new QLineEdit(this);
    PasswordField->setObjectName(QStringLiteral("PasswordField"));
    PasswordField->setEchoMode(QLineEdit::Password);
    PasswordField->setAccessibleName(QStringLiteral("Password"));
    prompt->setBuddy(PasswordField);
    layout->addWidget(PasswordField);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TPasswordDialog::~TPasswordDialog()
{
    // The field's text goes with the field; clear it first all the same.
    PasswordField->clear();
}

QString TPasswordDialog::Password() const
{
    return PasswordField->text();
}

TMapPasswords::~TMapPasswords()
{
    for (auto& [file, password] : Known)
        WipeText(password);
}

std::optional<std::string> TMapPasswords::Request(const std::string& FileName, bool Wrong)
{
    // A Wrong request always asks, because a known password just failed. Otherwise a known
    // password is returned, or a refused map gets nullopt, without a dialog.
    if (!Wrong) {
        auto known = Known.find(FileName);
        if (known != Known.end())
            return known->second;
        if (Refused.count(FileName))
            return std::nullopt;
    }
    std::optional<std::string> answer = Ask(FileName, Wrong);
    // Cancel or an empty password marks the map refused and drops any known password. The next
    // inspection then gets nullopt without a dialog, until ForgetRefusals.
    if (!answer || answer->empty()) {
        Refused.insert(FileName);
        if (auto known = Known.find(FileName); known != Known.end()) {
            WipeText(known->second);
            Known.erase(known);
        }
        return std::nullopt;
    }
    // The password kept for the map is zeroed before the new one replaces it.
    WipeText(Known[FileName]);
    Known[FileName] = *answer;
    return answer;
}

std::unique_ptr<TMapPasswords> DialogPasswords(QWidget* Window)
{
    return std::make_unique<TMapPasswords>(
        [Window = QPointer<QWidget>(Window)](const std::string& FileName, bool Wrong) {
            TPasswordDialog dialog(QString::fromStdString(FileName), Wrong, Window);
            std::optional<std::string> password;
            if (dialog.exec() == QDialog::Accepted)
                password = dialog.Password().toStdString();
            return password;
        });
}
