#pragma once
// Internals of the consistency checker (Checker.cpp, CheckerIndex.cpp).

#include <map>
#include <set>
#include <string>
#include <vector>

#include "jet/check/CheckReader.h"
#include "jet/check/Checker.h"
#include "jet/format/Value.h"

namespace jet::check {

struct RawCell {
    bool present = false;
    Bytes bytes;
};

struct LiveRow {
    std::uint32_t page;
    std::uint8_t row;
    std::vector<RawCell> cells;  // by column number
};

// An index's entries as the table's rows give them.
struct DerivedEntries {
    std::map<std::uint32_t, Bytes> expected;                    // row pointer -> key
    std::map<std::uint32_t, const LiveRow*> byRow;              // every live row
    std::vector<std::pair<Bytes, const LiveRow*>> nonNullKeys;  // for the uniqueness check
};

inline std::string Hex(const Bytes& b)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (unsigned char c : b) {
        if (!s.empty())
            s += ' ';
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

class Checker {
public:
    Checker(const CheckReader& reader, const CheckOptions& options, CheckResult& result)
        : r_(reader), options_(options), out_(result)
    {}

    void Run();

private:
    void Problem(const std::string& what)
    {
        if (out_.problems.size() < 200)
            out_.problems.push_back(what);
    }
    void Note(const std::string& what)
    {
        if (out_.notes.size() < 200)
            out_.notes.push_back(what);
    }
    // Runs `read`, a read of the file; what stops it becomes a problem, its
    // message after `context`.  False when it was stopped.
    template <typename Read>
    bool Reads(const std::string& context, Read read)
    {
        try {
            read();
            return true;
        } catch (const Error& e) {
            Problem(context + e.what());
            return false;
        }
    }
    void Use(std::uint32_t page, const std::string& what)
    {
        auto [it, inserted] = used_.emplace(page, what);
        if (!inserted && it->second != what)
            Problem("page " + std::to_string(page) + " is used both as " + it->second + " and as " + what);
    }
    bool DecodeRow(const ParsedTable& t, const Bytes& row, std::vector<RawCell>* cells,
                   const std::string& where);
    StoredValue Typed(const ColumnDef& c, const RawCell& cell);
    void CheckTable(const ParsedTable& t, const std::string& name, std::vector<LiveRow>* rowsOut);
    void CheckIndex(const ParsedTable& t, const std::string& name, std::size_t k,
                    const std::vector<LiveRow>& rows);
    // The entries the rows give (none when `derivable` is false), and every row by its pointer.
    DerivedEntries DeriveEntries(const ParsedTable& t, const RealIndexDef& ri,
                                 const std::vector<LiveRow>& rows, bool derivable);
    // Walks the tree level by level from its root, checking each page; the
    // leaves' entries go to `leafEntries`.  False when the walk had to stop.
    bool WalkIndexTree(const ParsedTable& t, const std::string& name, const std::string& in,
                       const RealIndexDef& ri, std::set<std::uint32_t>& visited,
                       std::vector<Bytes>& leafEntries);
    // The leaves' entries ascending, and the distinct-key counter.
    void CheckEntryOrder(const ParsedTable& t, const std::string& in, const RealIndexDef& ri,
                         const DerivedEntries& derived, const std::vector<Bytes>& leafEntries);
    // Each row's entry present, once, and as its values give it; uniqueness.
    void CompareWithRows(const ParsedTable& t, const std::string& in, const RealIndexDef& ri,
                         const DerivedEntries& derived, const std::vector<Bytes>& leafEntries);
    std::string EntryRowName(const ParsedTable& t, const RealIndexDef& ri, const DerivedEntries& derived,
                             std::uint32_t at);
    // Why the entries of real index `k` cannot be re-derived from the rows
    // (a column type or sort order whose keys are not known); empty if they can.
    std::string Underivable(const ParsedTable& t, std::size_t k) const;
    // "row 3 of page 12 ([Name] 'Bree', [Id] 7)": a row with the values of
    // the index's columns.
    std::string RowName(const ParsedTable& t, const RealIndexDef& ri, const LiveRow& row);
    std::vector<std::uint32_t> Map(std::uint32_t ref, const std::string& what);
    void CheckProperties(const std::string& object, const Bytes& blob);

    const CheckReader& r_;
    const CheckOptions& options_;
    CheckResult& out_;
    std::map<std::uint32_t, std::string> used_;
    ColumnDef aceObjectColumn_;
};

}  // namespace jet::check
