// Index page (0x03 node, 0x04 leaf):
//   0 type | 1 0x01 | 2 free space (u16) = 3616 - entry bytes | 4 owner TDEF page
//   8 zero | 12 previous page at this level | 16 next page at this level
//   20 tail child page (nodes) | 24 shared prefix length (u16, always 0 here)
//   26 level (0 = leaf) | 27 entry mask, 453 bytes: bit k set where an entry ends
//   480 entries back to back.
// Leaf entry: key, data page (3 BE), row (1).  Node entry: the last entry of a
// child followed by the child page (4 BE); a node's right-most child is its tail.
// Leaves are written as they are laid out; only node entries are held.

#include "jet/write/IndexTree.h"

#include "jet/write/Format.h"

namespace jet::write {
namespace {

// One page of a level: its entries and, for the level above, its last leaf-style entry.
struct Draft {
    std::vector<std::string_view> entries;
    Bytes lastEntry;
    std::uint32_t tail = 0;
    std::uint32_t number = 0;
    std::size_t bytes = 0;
};

Bytes Render(const Draft& d, std::uint8_t level, std::uint32_t owner, std::uint32_t prev, std::uint32_t next)
{
    Bytes page(kPageSize, '\0');
    page[0] = static_cast<char>(level == 0 ? kPageIndexLeaf : kPageIndexNode);
    page[1] = 0x01;
    SetU16(page, kIndexFreeSpace, static_cast<std::uint16_t>(kIndexEntryArea - d.bytes));
    SetU32(page, kIndexOwner, owner);
    SetU32(page, kIndexPrevPage, prev);
    SetU32(page, kIndexNextPage, next);
    SetU32(page, kIndexTailPage, d.tail);
    page[kIndexLevel] = static_cast<char>(level);
    std::size_t at = 0;
    for (std::string_view e : d.entries) {
        page.replace(kIndexEntryStart + at, e.size(), e);
        at += e.size();
        page[kIndexMaskOffset + at / 8] =
            static_cast<char>(page[kIndexMaskOffset + at / 8] | (1 << (at % 8)));
    }
    return page;
}

}  // namespace

Bytes LeafEntry(const Bytes& key, std::uint32_t page, std::uint8_t row)
{
    Bytes e = key;
    PutBE24(e, page);
    PutU8(e, row);
    return e;
}

Status BuildIndexTree(const std::vector<std::string_view>& entries, std::uint32_t owner,
                      std::uint32_t rootPage, const std::function<Status(std::uint32_t*)>& allocate,
                      const std::function<Status(std::uint32_t, const Bytes&)>& write,
                      std::vector<std::uint32_t>* pages)
{
    pages->clear();
    // Leaves: ranges of entries that fill a page.
    std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, 0}};
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (bytes + entries[i].size() > kIndexEntryArea) {
            ranges.push_back({i, i});
            bytes = 0;
        }
        bytes += entries[i].size();
        ranges.back().second = i + 1;
    }
    std::vector<Draft> level(ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (ranges.size() == 1)
            level[i].number = rootPage;
        else
            JET_RETURN_IF_ERROR(allocate(&level[i].number));
    }
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        Draft leaf;
        for (std::size_t k = ranges[i].first; k < ranges[i].second; ++k) {
            leaf.entries.push_back(entries[k]);
            leaf.bytes += entries[k].size();
        }
        if (!leaf.entries.empty())
            level[i].lastEntry = Bytes(leaf.entries.back());
        JET_RETURN_IF_ERROR(write(level[i].number, Render(leaf, 0, owner, i > 0 ? level[i - 1].number : 0,
                                                          i + 1 < level.size() ? level[i + 1].number : 0)));
        pages->push_back(level[i].number);
    }
    // Node levels until one page remains; it becomes the root.
    std::uint8_t depth = 0;
    std::vector<Bytes> storage;  // node entries of the level being built
    while (level.size() > 1) {
        ++depth;
        std::vector<Bytes> nodeEntries;
        nodeEntries.reserve(level.size());
        for (const Draft& child : level) {
            Bytes e = child.lastEntry;
            PutBE32(e, child.number);
            nodeEntries.push_back(std::move(e));
        }
        std::vector<Draft> parents(1);
        for (std::size_t i = 0; i < level.size(); ++i) {
            Draft& p = parents.back();
            const bool lastChild = i + 1 == level.size();
            if (lastChild || p.bytes + nodeEntries[i].size() > kIndexEntryArea) {
                p.tail = level[i].number;  // the right-most child is named by the tail, not an entry
                p.lastEntry = level[i].lastEntry;
                if (!lastChild)
                    parents.emplace_back();
                continue;
            }
            p.entries.push_back(nodeEntries[i]);
            p.bytes += nodeEntries[i].size();
            p.lastEntry = level[i].lastEntry;
        }
        // A parent left with only a tail takes the previous parent's tail as its entry.
        if (parents.size() > 1 && parents.back().entries.empty()) {
            Draft& prev = parents[parents.size() - 2];
            Draft& last = parents.back();
            std::size_t tailChild = 0;
            while (level[tailChild].number != prev.tail)
                ++tailChild;
            last.entries.insert(last.entries.begin(), nodeEntries[tailChild]);
            last.bytes += nodeEntries[tailChild].size();
            const std::string_view moved = prev.entries.back();
            prev.tail = GetU32BE(Bytes(moved), moved.size() - kIndexChildPointerSize);
            prev.lastEntry = Bytes(moved.substr(0, moved.size() - kIndexChildPointerSize));
            prev.bytes -= moved.size();
            prev.entries.pop_back();
        }
        for (std::size_t i = 0; i < parents.size(); ++i) {
            if (parents.size() == 1)
                parents[i].number = rootPage;
            else
                JET_RETURN_IF_ERROR(allocate(&parents[i].number));
        }
        for (std::size_t i = 0; i < parents.size(); ++i) {
            JET_RETURN_IF_ERROR(
                write(parents[i].number, Render(parents[i], depth, owner, i > 0 ? parents[i - 1].number : 0,
                                                i + 1 < parents.size() ? parents[i + 1].number : 0)));
            pages->push_back(parents[i].number);
        }
        storage = std::move(nodeEntries);  // keeps the parents' entry views valid until rendered
        level = std::move(parents);
    }
    return Status::Ok();
}

}  // namespace jet::write
