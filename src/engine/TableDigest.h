#pragma once
// The order-independent digest of a table's rows, by which two maps are
// compared (MapComparison.h).  Each value is taken in its canonical form
// (CanonicalValue.h) and hashed with its length; a row is hashed as the
// table's column names, folded and sorted, then its values' hashes in the
// same order; rows are summed as two independent 64-bit hashes, so their
// order does not matter and a repeated row counts twice.  Digests are
// compared within one program, never stored.
//
//   TTableDigest digest(query, clearDeleted);
//   for (query.First(); !query.Eof(); query.Next())
//       digest.AddRow(query);
//   if (digest.Text() == other.Text()) ...

#include "db/TZQuery.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TTableDigest {
public:
    // Takes the columns of `Query`, which must stay open with them.
    // `ClearDeleted`: as for CanonicalValue.
    TTableDigest(const TZQuery& Query, bool ClearDeleted);

    // Adds the query's current row.
    void AddRow(const TZQuery& Query);

    // The same in steps, for a reader that holds some of the row's values
    // already: BeginRow, then TakeValue for each value at hand, then
    // FinishRow, which reads the others from the query's current row.
    void BeginRow();
    // `Stored`: field `Index`'s value (no blob) as the query's
    // ReadStoredValue reads it.  A value this cannot put in its form is left
    // to FinishRow.
    void TakeValue(int Index, const TField& Field, const Variant& Stored) noexcept;
    void FinishRow(const TZQuery& Query);

    // Adds the rows of `Other`, a digest of other rows of the same table.
    void Add(const TTableDigest& Other);

    long long Rows() const { return rows_; }
    // 32 hexadecimal digits.
    std::string Text() const;

private:
    std::vector<int> order_;  // field indexes by folded column name
    bool clearDeleted_;
    std::uint64_t sumA_ = 0;
    std::uint64_t sumB_ = 0;
    long long rows_ = 0;
    std::uint64_t namesA_ = 0;  // the names' hashes, each row's start
    std::uint64_t namesB_ = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> fields_;  // the current row's hashes, by field index
    std::vector<char> taken_;                                      // fields_[i] holds field i's
    std::string form_;                                             // kept for its room
    Variant stored_;                                               // each value read into it in turn
};

// `Value` appended to `Out` after its length (four bytes), so that no two
// sequences of different fields share a text.
void AppendFramedField(std::string& Out, std::string_view Value);
