#pragma once
// Where a failure of the Jet library becomes one of the access layer's
// exceptions.  Every call from the "ado" driver into src/jet goes through
// here, so a jet::Error never leaves this driver:
//   Fault           EStoreFault     the map's file itself failed
//   Password        EPasswordError  the map is protected, the password missing or wrong
//   Damaged, Misuse EDatabaseError  the map is damaged, or a statement or value is refused

#include <string>

#include "jet/format/Error.h"

struct JetErrorContext {
    // Put before every message ("Cannot open the Harrow map ").
    std::string prefix;
    // Put before a fault's message instead, when not empty.
    std::string faultPrefix;
    // The map, named by a password error.
    std::string fileName;
};

[[noreturn]] void ThrowDatabaseError(const jet::Error& error, const JetErrorContext& context = {});

// Runs `step`, a call into the Jet library, and returns what it returns; its
// failure leaves as the access layer's exception.
template <typename Step>
auto CallJet(Step&& step, const JetErrorContext& context = {}) -> decltype(step())
{
    try {
        return step();
    } catch (const jet::Error& e) {
        ThrowDatabaseError(e, context);
    }
}
