#pragma once
// A read of a source table's rows for what its definition must know of the
// values themselves, before any row is written: whether the column meant to
// be the primary key holds a value twice, how long the texts of some
// character columns are, and what numbers some integer columns hold.  Rows stream through one query at a
// time; the key values held at once are bounded, so a table of any size is checked in a fixed amount of
// memory (in further reads of the table when it is very large).

#include "db/TZConnection.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TValueSurveyRequest {
    int KeyField = -1;              // the field to test for repeated values, or -1
    std::vector<int> TextFields;    // fields whose longest text is measured
    std::vector<int> NumberFields;  // fields whose stored numbers are looked at (TNumberSpread)
    // Key values held at once (16 MB); past it the values are split into
    // parts, each read in a further pass over the table.
    std::size_t KeyBudget = std::size_t(1) << 21;
    // Once set (by another thread), the read ends at the next row and the
    // survey is of no use; none: the read runs to its end.
    const std::atomic<bool>* Stop = nullptr;
};

// What the stored values of a column are as numbers (StoredNumber in
// ValueFit.h); values that are no number are left out.
struct TNumberSpread {
    bool AnyInteger = false;
    std::int64_t MinInteger = 0;  // of the integers, integral reals among them
    std::int64_t MaxInteger = 0;
    // A real that is no integer (a fraction, or beyond 64 bits), and the first seen.
    std::optional<double> Fraction;
};

struct TValueSurvey {
    // A value the key field holds more than once, a null counting as 0 (the
    // value the row transfer writes for it); nothing when every value is unique.
    std::optional<std::int64_t> RepeatedKey;
    // Per entry of TextFields: the longest text in UTF-16 code units, the
    // unit in which a Harrow map's Text columns are sized.
    std::vector<int> LongestText;
    // Per entry of NumberFields.
    std::vector<TNumberSpread> Numbers;
};

// Reads the rows of `SelectSql` (a "SELECT * FROM" the table) on `Source`.
TValueSurvey SurveyValues(TZConnection& Source, const std::string& SelectSql,
                          const TValueSurveyRequest& Request);

// The length of a UTF-8 text in UTF-16 code units.
int Utf16Length(const std::string& Utf8);
