/*
 * Thread-safe calendar conversions through the reentrant calls; timegm reads a copy of the
 * calendar as UTC.
 */
#include "platform/Time.h"

namespace platform {

bool UtcCalendar(std::time_t seconds, std::tm& calendar)
{
    return ::gmtime_r(&seconds, &calendar) != nullptr;
}

bool LocalCalendar(std::time_t seconds, std::tm& calendar)
{
    return ::localtime_r(&seconds, &calendar) != nullptr;
}

std::time_t SecondsFromUtc(std::tm calendar)
{
    return ::timegm(&calendar);
}

}  // namespace platform
