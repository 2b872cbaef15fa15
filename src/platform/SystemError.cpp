/*
 * Turns a system call's success flag into a cleared or filled error_code, and formats errors as
 * "what: message".
 */
#include "platform/SystemError.h"

namespace platform {

bool Succeeded(bool ok, std::error_code& error)
{
    if (ok)
        error.clear();
    else
        error = LastError();
    return ok;
}

std::string Describe(const std::string& what, const std::error_code& error)
{
    return what + ": " + error.message();
}

}  // namespace platform
