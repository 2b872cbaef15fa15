// Index page (0x03 node, 0x04 leaf):
//   0 type | 1 0x01 | 2 free space (u16) = 3616 - entry bytes | 4 owner TDEF page
//   8 zero | 12 previous page at this level | 16 next page at this level
//   20 tail child page (nodes) | 24 shared prefix length (u16, always 0 here)
//   26 level (0 = leaf) | 27 entry mask, 453 bytes: bit k set where an entry ends
//   480 entries back to back.
// Leaf entry: key, data page (3 BE), row (1).  Node entry: the last entry of a
// child followed by the child page (4 BE); a node's right-most child is its tail.

#include "jet/write/IndexTree.h"

#include "jet/write/Format.h"

namespace jet::write {
namespace {

constexpr std::size_t kFreeOffset = 2;
constexpr std::size_t kOwnerOffset = 4;
constexpr std::size_t kPrevOffset = 12;
constexpr std::size_t kNextOffset = 16;
constexpr std::size_t kTailOffset = 20;
constexpr std::size_t kLevelOffset = 26;

struct PageDraft {
    std::vector<Bytes> entries;  // stored entries
    Bytes lastEntry;             // last leaf-style entry under this page (key + row pointer)
    std::uint32_t tail = 0;
    std::uint32_t number = 0;
    std::size_t bytes = 0;
};

Bytes Render(const PageDraft& d, std::uint8_t type, std::uint8_t level, std::uint32_t owner,
             std::uint32_t prev, std::uint32_t next) {
    Bytes page(kPageSize, '\0');
    page[0] = static_cast<char>(type);
    page[1] = 0x01;
    SetU16(page, kFreeOffset, static_cast<std::uint16_t>(kIndexEntryArea - d.bytes));
    SetU32(page, kOwnerOffset, owner);
    SetU32(page, kPrevOffset, prev);
    SetU32(page, kNextOffset, next);
    SetU32(page, kTailOffset, d.tail);
    page[kLevelOffset] = static_cast<char>(level);
    std::size_t at = 0;
    for (const Bytes& e : d.entries) {
        page.replace(kIndexEntryStart + at, e.size(), e);
        at += e.size();
        page[kIndexMaskOffset + at / 8] = static_cast<char>(page[kIndexMaskOffset + at / 8] | (1 << (at % 8)));
    }
    return page;
}

Bytes NodeEntry(const Bytes& lastEntry, std::uint32_t child) {
    Bytes e = lastEntry;
    PutBE32(e, child);
    return e;
}

}  // namespace

Bytes LeafEntry(const Bytes& key, std::uint32_t page, std::uint8_t row) {
    Bytes e = key;
    PutBE24(e, page);
    PutU8(e, row);
    return e;
}

IndexPages BuildIndexTree(const std::vector<Bytes>& entries, std::uint32_t owner, std::uint32_t rootPage,
                          const std::function<std::uint32_t()>& allocate) {
    IndexPages out;
    // Leaves.
    std::vector<PageDraft> level;
    level.emplace_back();
    for (const Bytes& e : entries) {
        if (level.back().bytes + e.size() > kIndexEntryArea) level.emplace_back();
        PageDraft& d = level.back();
        d.entries.push_back(e);
        d.bytes += e.size();
        d.lastEntry = e;
    }
    std::uint8_t depth = 0;
    while (true) {
        const bool top = level.size() == 1;
        for (std::size_t i = 0; i < level.size(); ++i) level[i].number = top ? rootPage : allocate();
        const std::uint8_t type = depth == 0 ? kPageIndexLeaf : kPageIndexNode;
        for (std::size_t i = 0; i < level.size(); ++i) {
            const std::uint32_t prev = i > 0 ? level[i - 1].number : 0;
            const std::uint32_t next = i + 1 < level.size() ? level[i + 1].number : 0;
            out.pages.emplace_back(level[i].number, Render(level[i], type, depth, owner, prev, next));
        }
        if (top) break;
        // Parents: children's last entries; the last child of each parent is its tail.
        std::vector<PageDraft> parents;
        parents.emplace_back();
        for (std::size_t i = 0; i < level.size(); ++i) {
            PageDraft& p = parents.back();
            const Bytes e = NodeEntry(level[i].lastEntry, level[i].number);
            const bool lastChild = i + 1 == level.size();
            if (lastChild || p.bytes + e.size() > kIndexEntryArea) {
                p.tail = level[i].number;
                p.lastEntry = level[i].lastEntry;
                if (!lastChild) parents.emplace_back();
                continue;
            }
            p.entries.push_back(e);
            p.bytes += e.size();
            p.lastEntry = level[i].lastEntry;
        }
        // A parent holding only a tail borrows the previous parent's tail as an entry.
        if (parents.size() > 1 && parents.back().entries.empty()) {
            PageDraft& prev = parents[parents.size() - 2];
            PageDraft& last = parents.back();
            const Bytes& lastEntryOfPrev = prev.entries.back();
            Bytes borrowedLast = lastEntryOfPrev.substr(0, lastEntryOfPrev.size() - 4);
            // prev's old tail becomes last's first entry
            Bytes moved;
            for (const PageDraft& c : level)
                if (c.number == prev.tail) moved = NodeEntry(c.lastEntry, c.number);
            last.entries.insert(last.entries.begin(), moved);
            last.bytes += moved.size();
            // prev's last entry becomes its tail
            prev.tail = GetU32BE(lastEntryOfPrev, lastEntryOfPrev.size() - 4);
            prev.bytes -= lastEntryOfPrev.size();
            prev.lastEntry = borrowedLast;
            prev.entries.pop_back();
        }
        level = std::move(parents);
        ++depth;
    }
    return out;
}

}  // namespace jet::write
