#pragma once
// Builds the pages of one index B-tree from its sorted entries.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "jet/write/Bytes.h"
#include "jet/write/Status.h"

namespace jet::write {

// A leaf entry: key bytes, data page (3 bytes big-endian), row number.
Bytes LeafEntry(const Bytes& key, std::uint32_t page, std::uint8_t row);

// Lays out `entries` (sorted ascending, all different) as leaves and node
// levels and hands each finished page to `write`.  The top page goes to
// `rootPage`; other page numbers come from `allocate`.  `owner` is the table's
// TDEF page.  `pages` receives every page number used.
Status BuildIndexTree(const std::vector<std::string_view>& entries, std::uint32_t owner,
                      std::uint32_t rootPage, const std::function<Status(std::uint32_t*)>& allocate,
                      const std::function<Status(std::uint32_t, const Bytes&)>& write,
                      std::vector<std::uint32_t>* pages);

}  // namespace jet::write
