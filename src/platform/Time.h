#pragma once
// Conversions between seconds since 1970 and calendar fields.

#include <ctime>

namespace platform {

// False when the system cannot convert the time.
bool UtcCalendar(std::time_t seconds, std::tm& calendar);
bool LocalCalendar(std::time_t seconds, std::tm& calendar);

// The seconds since 1970 of calendar fields read as UTC.
std::time_t SecondsFromUtc(std::tm calendar);

}  // namespace platform
