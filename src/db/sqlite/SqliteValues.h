#pragma once
// The stored forms of values in a Tessel map.  Booleans are the texts Y and N,
// date-times are 'yyyy-mm-dd hh:mm:ss' texts, and the bytes of binary columns
// are text with "%0" for a zero byte and "%%" for "%".

#include <optional>
#include <string>

std::string EscapeBlobText(const std::string& bytes);
std::string UnescapeBlobText(const std::string& text);

// True for Y, YES, T, TRUE (any case) and decimal integers other than 0.
bool ReadStoredBoolean(const std::string& text);

// A stored date-time text as a day count (days since 1899-12-30): the
// reading with its fraction below where the text has one of its forms,
// else the field-by-field reading of older maps (an invalid date reads as
// day 0, an unreadable time as midnight).
double ReadStoredDateTime(const std::string& text);

// The day count a date-time text spells exactly, or nothing when it spells
// none: "yyyy-mm-dd", followed by " hh:mm", " hh:mm:ss" or " hh:mm:ss.f"
// (a "T" in place of the blank); a time alone, "hh:mm[:ss[.f]]", as that
// time on day 0 (how Access keeps a time of day); or packed digits
// "yyyymmdd[hhmmss]".  The date must exist.  A fraction of a second finer
// than a millisecond (digits other than 0 after the third) is no exact
// reading: a day count does not hold it.
std::optional<double> ReadExactDateTime(const std::string& text);
// The same forms with any fraction of a second (a Date/Time Extended value's
// seven digits among them).
std::optional<double> ReadDateTimeWithFraction(const std::string& text);
// The stored text itself when it is "yyyy-mm-dd hh:mm:ss" with a fraction of
// a second (a Date/Time Extended value), so that a copy keeps what the day
// count cannot; "" for any other text.
std::string ExactDateTimeText(const std::string& text);
