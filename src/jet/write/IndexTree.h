#pragma once
// Builds the pages of one index B-tree from its sorted entries.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "jet/format/ByteString.h"
#include "jet/format/Error.h"

namespace jet::write {

// A leaf entry, into `entry` (replacing what it held, keeping its room): key
// bytes, data page (3 bytes big-endian), row number.
void LeafEntry(const Bytes& key, std::uint32_t page, std::uint8_t row, Bytes* entry);

struct IndexDraft;

// Lays out sorted entries as leaves and node levels and hands each finished
// page to `write`; only the current leaf and one entry per leaf are held.  The
// top page goes to `rootPage`; other page numbers come from `allocate`.
// `owner` is the table's TDEF page.
class IndexTreeBuilder {
public:
    IndexTreeBuilder(std::uint32_t owner, std::uint32_t rootPage,
                     std::function<void(std::uint32_t*)> allocate,
                     std::function<void(std::uint32_t, const Bytes&)> write);
    ~IndexTreeBuilder();

    // The next entry: ascending, different from the one before.
    void Add(std::string_view entry);
    // Writes the last leaf and the node levels; `pages` receives every page number used.
    void Finish(std::vector<std::uint32_t>* pages);

private:
    void WriteLeaf(std::uint32_t number, std::uint32_t next);

    std::uint32_t owner_;
    std::uint32_t rootPage_;
    std::function<void(std::uint32_t*)> allocate_;
    std::function<void(std::uint32_t, const Bytes&)> write_;
    Bytes leafBytes_;                    // entries of the leaf being filled
    std::vector<std::size_t> leafEnds_;  // where each of them ends
    std::uint32_t leafNumber_ = 0;       // its page, once a second leaf has begun
    std::vector<IndexDraft> leaves_;     // leaves written: page and last entry
    std::vector<std::uint32_t> pages_;
};

}  // namespace jet::write
