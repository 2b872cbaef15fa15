#pragma once
// The stored forms of values in a Tessel map.  Booleans are the texts Y and N,
// date-times are 'yyyy-mm-dd hh:mm:ss' texts, and the bytes of binary columns
// are text with "%0" for a zero byte and "%%" for "%".

#include <string>

std::string EscapeBlobText(const std::string& bytes);
std::string UnescapeBlobText(const std::string& text);

// True for Y, YES, T, TRUE (any case) and decimal integers other than 0.
bool ReadStoredBoolean(const std::string& text);

// A stored date-time text as a day count (days since 1899-12-30).
double ReadStoredDateTime(const std::string& text);
// The stored text itself when it is "yyyy-mm-dd hh:mm:ss" with a fraction of
// a second (a Date/Time Extended value), so that a copy keeps what the day
// count cannot; "" for any other text.
std::string ExactDateTimeText(const std::string& text);
