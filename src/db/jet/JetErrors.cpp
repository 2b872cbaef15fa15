/*
 * Turns a jet::Error into the access layer's exception by its kind, and uses the fault prefix in
 * place of the usual prefix only for a fault, and only when that prefix is set.
 */
#include "db/jet/JetErrors.h"

#include "db/DbError.h"

void ThrowDatabaseError(const jet::Error& error, const JetErrorContext& context)
{
    const bool fault = error.Kind() == jet::ErrorKind::Fault;
    const std::string message =
        (fault && !context.faultPrefix.empty() ? context.faultPrefix : context.prefix) + error.what();
    switch (error.Kind()) {
    case jet::ErrorKind::Fault:
        throw EStoreFault(message);
    case jet::ErrorKind::Password: {
        const auto* password = dynamic_cast<const jet::PasswordError*>(&error);
        // A password error that is not a jet::PasswordError is reported as a missing password.
        throw EPasswordError(message, context.fileName, password == nullptr || password->Missing());
    }
    case jet::ErrorKind::Damaged:
    case jet::ErrorKind::Misuse:
        // Damaged and Misuse fall through to the EDatabaseError below, as does any kind the switch
        // does not name.
        break;
    }
    throw EDatabaseError(message);
}
