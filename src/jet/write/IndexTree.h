#pragma once
// Builds the pages of one index B-tree from its sorted entries.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "jet/write/Bytes.h"

namespace jet::write {

// A leaf entry: key bytes, data page (3 bytes big-endian), row number.
Bytes LeafEntry(const Bytes& key, std::uint32_t page, std::uint8_t row);

struct IndexPages {
    std::vector<std::pair<std::uint32_t, Bytes>> pages;  // page number, contents
};

// Lays out `entries` (sorted, unique) as leaves and node levels.  The top page
// is written at `rootPage`; other pages come from `allocate`.  `owner` is the
// table's TDEF page.
IndexPages BuildIndexTree(const std::vector<Bytes>& entries, std::uint32_t owner, std::uint32_t rootPage,
                          const std::function<std::uint32_t()>& allocate);

}  // namespace jet::write
