#pragma once
// The password of a protected Harrow map, asked for in a small dialog when a
// run or an inspection opens the map: once per map, not on every change of
// a file field.

#include "engine/RunProtocol.h"

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class QLineEdit;

// A modal dialog with the map's name and a password field that shows no
// characters.  `Wrong`: the password given before was not the map's.
class TPasswordDialog : public QDialog {
    Q_OBJECT
public:
    TPasswordDialog(const QString& FileName, bool Wrong, QWidget* Parent);
    ~TPasswordDialog() override;
    QString Password() const;
    QLineEdit* PasswordEdit() const { return PasswordField; }

private:
    QLineEdit* PasswordField;
};

// The window's answers to password requests (RunProtocol.h).  The password
// given for a map is kept for the session and given again without asking;
// a map whose dialog was cancelled is not asked for again by inspections,
// only by the next run.
class TMapPasswords {
public:
    using TAsk = std::function<std::optional<std::string>(const std::string& FileName, bool Wrong)>;
    explicit TMapPasswords(TAsk Ask) : Ask(std::move(Ask)) {}
    ~TMapPasswords();

    std::optional<std::string> Request(const std::string& FileName, bool Wrong);
    // Request as a function, for the map inspections.
    TPasswordRequest Requests()
    {
        return [this](const std::string& FileName, bool Wrong) { return Request(FileName, Wrong); };
    }
    // Called when a run starts: maps refused before are asked for again.
    void ForgetRefusals() { Refused.clear(); }

private:
    TAsk Ask;
    std::map<std::string, std::string> Known;
    std::set<std::string> Refused;
};

// Passwords asked for in a TPasswordDialog over `Window`.
std::unique_ptr<TMapPasswords> DialogPasswords(QWidget* Window);
