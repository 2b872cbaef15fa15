#pragma once
// A value of a map in one form, whatever store it comes from, so that two
// maps compare value by value.  The forms differ only where the values do,
// under three normalisations (the man page lists them):
//
//   - null stand-ins: a null is the "" or 0 a run writes for it in the
//     column's kind (an empty text, the number 0, day 0, and for a binary
//     column the 0 it receives);
//   - Boolean forms: every form a Boolean column is read in (Y/N, YES/NO,
//     T/F, TRUE/FALSE in any case, a number) is 1 or 0;
//   - a number spelled as text: a text that is exactly a number's shortest
//     form ("12", "4.5") is that number, so 4.4 and 4, '4abc' and 4, or
//     'xyz' and a number stay apart.
//
// Values are taken as the store holds them (IRowCursor::StoredValue), not as
// the column's kind would convert them.  A date is its day count to the
// millisecond (a finer fraction in a date text rounded); a date text that
// spells no date stays a text.

#include "db/TZQuery.h"

#include <string>

// The form of field `Index` of the query's current row.  `ClearDeleted`: a
// Boolean column named exactly "Deleted" counts as false (a repair clears it).
std::string CanonicalValue(const TZQuery& Query, int Index, bool ClearDeleted);
// The same form appended to `Out`; `Stored` is a value kept by the caller
// for reading into, so that a table read value by value allocates nothing.
void AppendCanonicalValue(std::string& Out, const TZQuery& Query, int Index, bool ClearDeleted,
                          Variant& Stored);

// The form of a value of `Field` (no blob) already read as the store holds
// it, as Query.ReadStoredValue reads it.
void AppendCanonicalForm(std::string& Out, const TField& Field, const Variant& Stored, bool ClearDeleted);

// A form as a person reads it: a text in quotes, a number, a date, a byte count.
std::string ShowCanonicalValue(const std::string& Form);
