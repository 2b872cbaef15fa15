/*
 * Wraps the current errno as a generic-category error code.
 */
#include "platform/SystemError.h"

#include <cerrno>

namespace platform {

std::error_code LastError()
{
    return std::error_code(errno, std::generic_category());
}

}  // namespace platform
