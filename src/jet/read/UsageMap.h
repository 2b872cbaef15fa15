#pragma once
// A usage map: the set of pages a table (or index, or long-value column)
// owns, as stored in jet/format/UsageMapRow.h.
//
// The map is walked lazily: no list of pages is built.

#include <cstdint>
#include <string>
#include <vector>

namespace jet {

class Store;

class UsageMap {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Loads the map named by `rowPointer`; `what` names it in messages, and
    // a failure also carries the map row's page and `table`, the map's owner
    // (empty for none).  A map of pages in use (`inUse`) fails when it claims
    // a page past the end of the file; the file's map of free pages lists
    // those pages by design.
    UsageMap(const Store& store, uint32_t rowPointer, const char* what, const std::string& table,
             bool inUse = true);

    // Whether `page` is in the map.
    bool Contains(uint32_t page) const { return page >= first_ && page < last_ && Has(page); }

    // The first page of the map greater than `after` (kNone: from the start),
    // or kNone when there is none.  Pages past the end of the file are left out.
    uint32_t Next(uint32_t after) const;
    // The last page of the map smaller than `before` (kNone: from the end).
    uint32_t Prev(uint32_t before) const;

private:
    bool Has(uint32_t page) const;

    const Store& store_;
    bool inline_ = true;
    uint32_t start_ = 0;
    std::vector<uint8_t> bitmap_;        // inline maps
    std::vector<uint32_t> bitmapPages_;  // reference maps
    uint32_t pagesPerBitmapPage_ = 0;
    uint32_t first_ = 0, last_ = 0;  // range of pages that may be set
};

}  // namespace jet
