/*
 * Converts between time_t and calendar fields with the Microsoft CRT's thread-safe UTC and
 * local-time functions.
 */
#include "platform/Time.h"

#include <time.h>

namespace platform {

bool UtcCalendar(std::time_t seconds, std::tm& calendar)
{
    return ::gmtime_s(&calendar, &seconds) == 0;
}

bool LocalCalendar(std::time_t seconds, std::tm& calendar)
{
    return ::localtime_s(&calendar, &seconds) == 0;
}

std::time_t SecondsFromUtc(std::tm calendar)
{
    // The calendar is taken by value because _mkgmtime normalizes the fields it is given; a
    // failure returns -1.
    return ::_mkgmtime(&calendar);
}

}  // namespace platform
