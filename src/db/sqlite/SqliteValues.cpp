/*
 * Converts between values and the texts a map stores: blob bytes are escaped and unescaped,
 * Boolean texts are read, and date-time texts become day counts. ReadDateTimeText is the strict
 * parser shared by ReadExactDateTime and ReadDateTimeWithFraction; it reports through `finer`
 * whether a sub-millisecond digit was seen. ReadStoredDateTime tries the strict parser first. It
 * then falls back to a lenient reading built on Field and Compose, where unreadable fields count
 * as zero.
 */
#include "db/sqlite/SqliteValues.h"

#include "util/Variant.h"

#include <cstdlib>

std::string EscapeBlobText(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        // Example: the bytes 'a', zero, '%' become "a%0%%".
        if (c == '\0')
            out += "%0";
        else if (c == '%')
            out += "%%";
        else
            out += c;
    }
    return out;
}

std::string UnescapeBlobText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' takes the next character, where '0' means a zero byte and anything else stands for
        // itself, so "a%0%%" gives back 'a', zero, '%'. A '%' at the very end is kept as it is.
        if (text[i] == '%' && i + 1 < text.size()) {
            ++i;
            out += text[i] == '0' ? '\0' : text[i];
        } else {
            out += text[i];
        }
    }
    return out;
}

bool ReadStoredBoolean(const std::string& text)
{
    std::string u;
    for (char c : text)
        u += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (u == "Y" || u == "YES" || u == "T" || u == "TRUE")
        return true;
    if (u.empty())
        return false;
    // Only an optional sign followed by digits counts as a number: "+7" is true, while "-0", "-"
    // and "1.0" are false.
    std::size_t i = (u[0] == '-' || u[0] == '+') ? 1 : 0;
    if (i == u.size())
        return false;
    bool nonZero = false;
    for (; i < u.size(); ++i) {
        if (u[i] < '0' || u[i] > '9')
            return false;
        nonZero = nonZero || u[i] != '0';
    }
    return nonZero;
}

namespace {

// Returns 0 when the field runs past the end or holds a non-digit, so a missing field reads as
// zero.
int Field(const std::string& text, std::size_t at, std::size_t width)
{
    if (at + width > text.size())
        return 0;
    int n = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        char c = text[i];
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The fraction of a second after "ss" at `at`: "." and digits, else 0.
double SecondFraction(const std::string& text, std::size_t at)
{
    if (at >= text.size() || text[at] != '.')
        return 0;
    // Example: ".25" gives 0.1*2 + 0.01*5 = 0.25.
    double fraction = 0, unit = 0.1;
    for (std::size_t i = at + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, unit /= 10)
        fraction += (text[i] - '0') * unit;
    return fraction;
}

double Compose(int y, int mo, int d, int h, int mi, int s, double fraction = 0)
{
    // An invalid date becomes day 0, and an out-of-range time becomes midnight.
    double date = IsValidDate(y, mo, d) ? EncodeDateTime(y, mo, d) : 0.0;
    if (h > 23 || mi > 59 || s > 59)
        h = mi = s = 0, fraction = 0;
    double time = (h * 3600.0 + mi * 60.0 + s + fraction) / 86400.0;
    // For negative day counts the time is subtracted, so the fraction's size stays the time of
    // day: day -1 at 06:00 is -1.25.
    return date < 0 ? date - time : date + time;
}

// Reads `width` digits at `at`; false when any is not a digit or the text ends.
bool Digits(const std::string& text, std::size_t& at, std::size_t width, int& value)
{
    if (at + width > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    at += width;
    return true;
}

bool Expect(const std::string& text, std::size_t& at, char c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

// "hh:mm[:ss[.f]]" from `at` to the end of the text, as milliseconds; a
// fraction finer than a millisecond is kept, and `finer` set.
std::optional<double> ReadTimeOfDay(const std::string& text, std::size_t at, bool& finer)
{
    int h = 0, mi = 0, s = 0;
    double ms = 0;
    if (!Digits(text, at, 2, h) || !Expect(text, at, ':') || !Digits(text, at, 2, mi))
        return std::nullopt;
    if (at < text.size()) {
        if (!Expect(text, at, ':') || !Digits(text, at, 2, s))
            return std::nullopt;
        if (at < text.size()) {
            // A "." with no digits after it is rejected.
            if (!Expect(text, at, '.') || at == text.size())
                return std::nullopt;
            // The first fraction digit is worth 100 ms: ".5" gives 500 ms, and ".1234" gives 123.4
            // ms with finer set, because the 4 falls below a millisecond. ".1230000" leaves finer
            // unset.
            double place = 100;
            for (; at < text.size(); ++at, place /= 10) {
                char c = text[at];
                if (c < '0' || c > '9')
                    return std::nullopt;
                ms += (c - '0') * place;
                finer = finer || (place < 1 && c != '0');
            }
        }
    }
    if (h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    return ((h * 60.0 + mi) * 60.0 + s) * 1000.0 + ms;
}

double WithTime(double date, double milliseconds)
{
    double time = milliseconds / 86400000.0;
    return date < 0 ? date - time : date + time;
}

std::optional<double> ReadDateTimeText(const std::string& text, bool& finer)
{
    std::size_t at = 0;
    int y = 0, mo = 0, d = 0;
    // A ':' as the third character means a time alone, read as that time on day 0: "12:00" gives
    // 0.5.
    if (text.size() >= 5 && text[2] == ':') {
        std::optional<double> ms = ReadTimeOfDay(text, 0, finer);
        return ms ? std::optional<double>(WithTime(0, *ms)) : std::nullopt;
    }
    if (text.size() >= 10 && text[4] == '-') {
        if (!Digits(text, at, 4, y) || !Expect(text, at, '-') || !Digits(text, at, 2, mo) ||
            !Expect(text, at, '-') || !Digits(text, at, 2, d) || !IsValidDate(y, mo, d))
            return std::nullopt;
        double date = EncodeDateTime(y, mo, d);
        if (at == text.size())
            return date;
        if (text[at] != ' ' && text[at] != 'T')
            return std::nullopt;
        std::optional<double> ms = ReadTimeOfDay(text, at + 1, finer);
        return ms ? std::optional<double>(WithTime(date, *ms)) : std::nullopt;
    }
    // Packed digits are exactly 8 characters (a date) or 14 (a date and time), with no separators.
    if (text.size() == 8 || text.size() == 14) {
        int h = 0, mi = 0, s = 0;
        if (!Digits(text, at, 4, y) || !Digits(text, at, 2, mo) || !Digits(text, at, 2, d) ||
            !IsValidDate(y, mo, d))
            return std::nullopt;
        if (text.size() == 14 && (!Digits(text, at, 2, h) || !Digits(text, at, 2, mi) ||
                                  !Digits(text, at, 2, s) || h > 23 || mi > 59 || s > 59))
            return std::nullopt;
        return WithTime(EncodeDateTime(y, mo, d), ((h * 60.0 + mi) * 60.0 + s) * 1000.0);
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> ReadExactDateTime(const std::string& text)
{
    bool finer = false;
    std::optional<double> days = ReadDateTimeText(text, finer);
    // A value finer than a millisecond has no exact day count, so it yields nothing here.
    return finer ? std::nullopt : days;
}

std::optional<double> ReadDateTimeWithFraction(const std::string& text)
{
    bool finer = false;
    return ReadDateTimeText(text, finer);
}

std::string ExactDateTimeText(const std::string& text)
{
    constexpr std::size_t kSecondsEnd = 19;  // "yyyy-mm-dd hh:mm:ss"
    // Needs the full "yyyy-mm-dd hh:mm:ss" layout, then a '.' and at least one digit, with digits
    // at every non-separator position; a text without a fraction gives "".
    if (text.size() <= kSecondsEnd + 1 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':' || text[kSecondsEnd] != '.')
        return {};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16 || i == kSecondsEnd;
        if (!separator && (text[i] < '0' || text[i] > '9'))
            return {};
    }
    return text;
}

double ReadStoredDateTime(const std::string& text)
{
    if (std::optional<double> days = ReadDateTimeWithFraction(text))
        return *days;
    if (text.size() >= 10 && text[4] == '-' && text[7] == '-') {
        int y = Field(text, 0, 4), mo = Field(text, 5, 2), d = Field(text, 8, 2);
        int h = 0, mi = 0, s = 0;
        double fraction = 0;
        // The time is read only when at least 8 characters follow position 11, that is, a size of
        // at least 19. The size check before it keeps size - 11 from wrapping.
        if (text.size() > 10 && text.size() - 11 >= 8) {
            h = Field(text, 11, 2);
            mi = Field(text, 14, 2);
            s = Field(text, 17, 2);
            // A Date/Time Extended value keeps its fraction: ".fffffff".
            fraction = SecondFraction(text, 19);
        }
        return Compose(y, mo, d, h, mi, s, fraction);
    }
    // Packed digits: yyyymmdd[hhmmss] for 8 or 14 characters, else yymmdd...
    std::size_t pos = 0;
    int y;
    if (text.size() == 8 || text.size() == 14) {
        y = Field(text, 0, 4);
        pos = 4;
    } else {
        // A two-digit year below 50 falls in the 2000s and any other in the 1900s: "49" gives
        // 2049, "50" gives 1950.
        y = Field(text, 0, 2);
        y += y < 50 ? 2000 : 1900;
        pos = 2;
    }
    // Holds month, day, hour, minute and second in order. A field that is short or not numeric is
    // 0, so an unreadable date composes to day 0.
    int parts[5] = {0, 0, 0, 0, 0};
    for (int& p : parts) {
        p = Field(text, pos, 2);
        pos += 2;
    }
    return Compose(y, parts[0], parts[1], parts[2], parts[3], parts[4]);
}
