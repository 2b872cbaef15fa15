#pragma once
// How a value arrives in the destination column written for its field.
//
// A Tessel map keeps any value in any column: 4.9 or '12abc' in an INTEGER
// column, '2009-02-30' in a TIMESTAMP column.  The access layer converts each
// to the column's kind (4, 12, 1899-12-30), which changes it.  The fit below
// takes the value as the store holds it and gives the value to write: the
// stored value itself wherever the written column holds it exactly; where it
// does not, a Tessel column takes it as it is stored, and a Harrow column the
// access layer's conversion, marked inexact.  The table
// plan widens a column whose values would not fit (TablePlan.h); what is
// left inexact is named in the log by the row transfer.
//
// Exact, besides identical: a number spelled as text ("12", "-4.5e3") is that
// number; an integral real is that integer; a date-time text in one of the
// forms ReadExactDateTime reads is that date; a Boolean form (Y, N, YES, NO,
// T, F, TRUE, FALSE in any case, or a number) is that Boolean.

#include "db/FieldType.h"
#include "engine/MapFormat.h"
#include "util/Variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TFittedValue {
    // The value to write; nothing where it is the access layer's conversion
    // of the field (so the value need not be converted where it fits).
    std::optional<Variant> Value;
    bool Exact = true;
    // The value goes in as it is stored, in its own kind rather than the
    // column's (a Tessel map holds it so: TParam::SetValueInOwnKind).
    bool OwnKind = false;
};

// The kinds whose stored values the fit can find inexact: numbers, dates
// and Booleans; a value of any other kind arrives as it is converted.
bool IsFittedKind(TFieldType Kind);
// Texts toward a Harrow map, which holds none that starts with U+FEFF: the
// fit removes the mark, and names the change.
bool IsFittedText(TFieldType Kind, MapFormat Destination);

// The value to write into a column of `WrittenKind` of a `Destination` map
// for `Stored`, the value as the source store holds it.
TFittedValue FitStoredValue(TFieldType WrittenKind, MapFormat Destination, const Variant& Stored);

// The number a stored value is, read exactly: an integer (varInt64), a real
// (varDouble), or a text spelling one in plain decimal notation.  Nothing
// for any other value, NaN included.
std::optional<Variant> StoredNumber(const Variant& Stored);

// True for the forms a Boolean column is read in: Y, N, YES, NO, T, F, TRUE,
// FALSE in any case, a number, or a Boolean.
bool IsBooleanForm(const Variant& Stored);

// The integer kinds a column can be widened through, narrowest first, and
// the range each holds.
struct TIntegerRange {
    std::int64_t Min;
    std::int64_t Max;
};
std::optional<TIntegerRange> IntegerRange(TFieldType Kind, MapFormat Destination);

// The kinds an integer column of a Harrow map is widened through to hold
// its values, narrowest first: SMALLINT, INTEGER, the type of a Large
// Number column where there is one (it holds every 64-bit integer), and
// last DOUBLE, which holds fractions and every integer up to 2^53.
std::vector<TFieldType> HarrowIntegerWidenings();

// "yyyy-mm-dd hh:mm:ss", and ".zzz" after it where the time has
// milliseconds: a date as the log and a comparison name it.
std::string DateTimeText(double Days);

// The largest integer magnitude a Double holds exactly, with every integer
// below it: 2^53.
inline constexpr std::int64_t kLargestExactDoubleInteger = std::int64_t(1) << 53;
