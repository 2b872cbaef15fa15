#pragma once
// The tagged value in which field values travel from a source row to the insert
// parameters.  Type codes follow the platform's variant numbering, so that the
// string codes 8, 72 and 256 keep their meaning.
//
// Text is held as UTF-8 whatever its code: an "8-bit" string (256) and a wide
// string (8) differ only in the code they carry.  Byte arrays are held as a
// string of raw bytes.  A date is the platform's day count: whole days since
// 1899-12-30, the fraction being the time of day.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

enum VarType : std::uint16_t {
    varEmpty = 0,  // unassigned
    varNull = 1,
    varSmallint = 2,  // signed 16-bit
    varInteger = 3,   // signed 32-bit
    varSingle = 4,
    varDouble = 5,
    varCurrency = 6,  // 64-bit integer scaled by 10000
    varDate = 7,
    varOleStr = 8,  // wide string
    varBoolean = 11,
    varShortInt = 16,  // signed 8-bit
    varByte = 17,      // unsigned 8-bit
    varWord = 18,      // unsigned 16-bit
    varLongWord = 19,  // unsigned 32-bit
    varInt64 = 20,
    varUInt64 = 21,
    varStrArg = 72,         // string argument
    varString = 256,        // 8-bit string
    varByteArray = 0x2011,  // array of unsigned 8-bit values
};

// Raised when a value has no form of the kind asked for.
class EVariantError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Variant {
public:
    Variant() = default;  // unassigned

    static Variant Null()
    {
        Variant v;
        v.type_ = varNull;
        return v;
    }
    static Variant FromInt(std::int64_t value, VarType type = varInt64);
    static Variant FromDouble(double value, VarType type = varDouble);
    static Variant FromCurrency(std::int64_t scaled);  // value * 10000
    static Variant FromBool(bool value);
    // `exactText`, "yyyy-mm-dd hh:mm:ss.fffffff", keeps a date finer than the
    // day count holds (a Date/Time Extended value) for a store that can hold
    // it; empty for other dates.
    static Variant FromDate(double days, std::string exactText = {});
    static Variant FromString(std::string text, VarType type = varString);
    static Variant FromWideString(std::string utf8) { return FromString(std::move(utf8), varOleStr); }
    static Variant FromBytes(std::string bytes);

    // The same values refilled in place: the text keeps its capacity, so a
    // value refilled for every row allocates only while its texts grow.
    void SetNull();
    void SetInt(std::int64_t value, VarType type = varInt64);
    void SetDouble(double value, VarType type = varDouble);
    void SetBool(bool value);
    void SetDate(double days, std::string_view exactText = {});
    void SetString(std::string_view text, VarType type = varString);
    void SetBytes(std::string_view bytes) { SetString(bytes, varByteArray); }

    Variant(std::int32_t value) : Variant(FromInt(value, varInteger)) {}
    Variant(bool value) : Variant(FromBool(value)) {}
    Variant(double value) : Variant(FromDouble(value)) {}
    Variant(const char* text) : Variant(FromString(text)) {}
    Variant(std::string text) : Variant(FromString(std::move(text))) {}

    VarType Type() const { return type_; }
    bool IsNull() const { return type_ == varNull; }
    bool IsEmpty() const { return type_ == varEmpty; }
    bool IsString() const { return type_ == varOleStr || type_ == varStrArg || type_ == varString; }
    bool IsBytes() const { return type_ == varByteArray; }
    bool IsInteger() const  // any of the integer codes
    {
        switch (type_) {
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64:
        case varUInt64:
            return true;
        default:
            return false;
        }
    }
    bool IsFloat() const { return type_ == varSingle || type_ == varDouble || type_ == varCurrency; }

    // Raw access, meaningful only for the matching kind.
    std::int64_t RawInt() const { return i_; }
    double RawDouble() const { return d_; }
    const std::string& RawText() const { return s_; }  // text or bytes; a date's exact text

    // The platform's standard conversions.  They raise EVariantError where a
    // value has no such form (null, arrays, texts that are not numbers).
    std::string ToString() const;  // unassigned and null give ""
    std::int64_t ToInt64() const;
    std::int32_t ToInt32() const;
    double ToDouble() const;
    bool ToBool() const;

    // Sum as the platform adds variants (numbers only; texts read as numbers).
    Variant Add(std::int64_t n) const;

    bool operator==(const Variant& other) const;

private:
    VarType type_ = varEmpty;
    std::int64_t i_ = 0;  // integers, Boolean (0/-1), currency
    double d_ = 0;        // floating point, dates
    std::string s_;       // texts and byte arrays
};

// Days since 1899-12-30 from a calendar date and time, and back.
double EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0);
void DecodeDateTime(double days, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& millisecond);
// Checks a calendar date (years 1 to 9999).
bool IsValidDate(int year, int month, int day);
// "yyyy-mm-dd hh:mm:ss".
std::string FormatDateTime(double days);
// The shortest decimal text with up to 15 significant digits, "." as separator.
std::string FormatFloat15(double value);
