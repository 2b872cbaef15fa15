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

#include "jet/format/Format.h"

namespace jet::write {

// One page of a level: its entries and, for the level above, its last leaf-style entry.
struct IndexDraft {
    std::vector<std::string_view> entries;
    Bytes lastEntry;
    std::uint32_t tail = 0;
    std::uint32_t number = 0;
    std::size_t bytes = 0;
};

namespace {

Bytes Render(const IndexDraft& d, std::uint8_t level, std::uint32_t owner, std::uint32_t prev,
             std::uint32_t next)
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

void LeafEntry(const Bytes& key, std::uint32_t page, std::uint8_t row, Bytes* entry)
{
    entry->assign(key);
    PutBE24(*entry, page);
    PutU8(*entry, row);
}

IndexTreeBuilder::IndexTreeBuilder(std::uint32_t owner, std::uint32_t rootPage,
                                   std::function<void(std::uint32_t*)> allocate,
                                   std::function<void(std::uint32_t, const Bytes&)> write)
    : owner_(owner), rootPage_(rootPage), allocate_(std::move(allocate)), write_(std::move(write))
{}

IndexTreeBuilder::~IndexTreeBuilder() = default;

void IndexTreeBuilder::WriteLeaf(std::uint32_t number, std::uint32_t next)
{
    IndexDraft leaf;
    std::size_t start = 0;
    for (std::size_t end : leafEnds_) {
        leaf.entries.emplace_back(leafBytes_.data() + start, end - start);
        start = end;
    }
    leaf.bytes = leafBytes_.size();
    const std::uint32_t prev = leaves_.empty() ? 0 : leaves_.back().number;
    write_(number, Render(leaf, 0, owner_, prev, next));
    pages_.push_back(number);
    IndexDraft done;
    done.number = number;
    if (!leaf.entries.empty())
        done.lastEntry = Bytes(leaf.entries.back());
    leaves_.push_back(std::move(done));
    leafBytes_.clear();
    leafEnds_.clear();
}

void IndexTreeBuilder::Add(std::string_view entry)
{
    if (!leafEnds_.empty() && leafBytes_.size() + entry.size() > kIndexEntryArea) {
        // The page is full: it and the next one get their numbers, the first leaf last of all
        // (a tree of one leaf keeps the root's page).
        if (leaves_.empty())
            allocate_(&leafNumber_);
        std::uint32_t next = 0;
        allocate_(&next);
        WriteLeaf(leafNumber_, next);
        leafNumber_ = next;
    }
    leafBytes_.append(entry);
    leafEnds_.push_back(leafBytes_.size());
}

void IndexTreeBuilder::Finish(std::vector<std::uint32_t>* pages)
{
    WriteLeaf(leaves_.empty() ? rootPage_ : leafNumber_, 0);
    std::vector<IndexDraft> level = std::move(leaves_);
    const std::uint32_t owner = owner_;
    const std::uint32_t rootPage = rootPage_;
    const auto& allocate = allocate_;
    const auto& write = write_;
    *pages = std::move(pages_);
    // Node levels until one page remains; it becomes the root.
    std::uint8_t depth = 0;
    std::vector<Bytes> storage;  // node entries of the level being built
    while (level.size() > 1) {
        ++depth;
        std::vector<Bytes> nodeEntries;
        nodeEntries.reserve(level.size());
        for (const IndexDraft& child : level) {
            Bytes e = child.lastEntry;
            PutBE32(e, child.number);
            nodeEntries.push_back(std::move(e));
        }
        std::vector<IndexDraft> parents(1);
        for (std::size_t i = 0; i < level.size(); ++i) {
            IndexDraft& p = parents.back();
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
            IndexDraft& prev = parents[parents.size() - 2];
            IndexDraft& last = parents.back();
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
                allocate(&parents[i].number);
        }
        for (std::size_t i = 0; i < parents.size(); ++i) {

            write(parents[i].number, Render(parents[i], depth, owner, i > 0 ? parents[i - 1].number : 0,
                                            i + 1 < parents.size() ? parents[i + 1].number : 0));
            pages->push_back(parents[i].number);
        }
        storage = std::move(nodeEntries);  // keeps the parents' entry views valid until rendered
        level = std::move(parents);
    }
}

}  // namespace jet::write
