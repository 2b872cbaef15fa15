/*
 * Collects the entries of one index in memory, sorts them when asked, and writes them to a scratch
 * file as length-prefixed sorted runs when the caller calls Spill. ForEachSorted then merges every
 * run with the entries still held, through a min-heap, and hands them out in ascending byte order.
 * runs_ holds the offsets into that file, so the same SpillFile must be passed to every Spill and
 * to ForEachSorted. bytes_ survives a spill, while heldBytes_ drops back to zero.
 */
#include "jet/write/EntryStore.h"

#include <algorithm>
#include <queue>
#include <string>

namespace jet::write {
namespace {

// A run stores each entry after its length as two bytes, low byte first, so one length field can
// describe at most 0xFFFF bytes.
constexpr std::size_t kLengthSize = 2;
constexpr std::size_t kReadBuffer = 64 * 1024;
constexpr std::size_t kWriteBuffer = 1 << 20;

// Reads one run back, entry by entry, through a small buffer.
class RunReader {
public:
    RunReader(SpillFile& file, std::uint64_t offset, std::uint64_t size)
        : file_(file), next_(offset), end_(offset + size)
    {}

    // Moves to the next entry; `*more` is false past the last one.
    void Advance(bool* more)
    {
        // current_ points into buffer_, so its size is exactly the number of bytes to step over
        // past the entry handed out last. On the first call it is empty and nothing moves.
        at_ += current_.size();
        if (!HasBytes(kLengthSize)) {
            Refill();
            if (!HasBytes(kLengthSize)) {
                *more = false;
                return;
            }
        }
        // Worked example: the bytes 0x05 0x01 give 0x0105, which is a length of 261.
        const std::size_t length = static_cast<unsigned char>(buffer_[at_]) |
                                   static_cast<std::size_t>(static_cast<unsigned char>(buffer_[at_ + 1]))
                                       << 8;
        // A refill keeps the unread tail, which includes the two length bytes, and adds up to 64
        // KiB after it. That is always enough for an entry of up to 0xFFFF bytes, so if the entry
        // is still short after the refill, the run has truly ended.
        if (!HasBytes(kLengthSize + length))
            Refill();
        if (!HasBytes(kLengthSize + length))
            throw Error(ErrorKind::Fault, "the scratch file of the index entries ends inside an entry");
        at_ += kLengthSize;
        current_ = std::string_view(buffer_.data() + at_, length);
        *more = true;
    }

    std::string_view current() const { return current_; }

private:
    bool HasBytes(std::size_t n) const { return at_ + n <= filled_; }

    // Keeps the unread bytes and reads more after them.
    void Refill()
    {
        // Dropping the consumed bytes shifts the rest to the front of the buffer. current_ would
        // then point at moved bytes, so it is emptied.
        buffer_.erase(0, at_);
        filled_ -= at_;
        at_ = 0;
        current_ = {};
        // next_ is the file offset just past what has been read. Reads stop at end_, so a reader
        // never runs into the next run. filled_ counts only the bytes actually read, even when got
        // is less than want.
        const std::uint64_t left = end_ - next_;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, kReadBuffer));
        buffer_.resize(filled_ + want);
        std::size_t got = 0;
        file_.Read(next_, buffer_.data() + filled_, want, &got);
        next_ += got;
        filled_ += got;
    }

    SpillFile& file_;
    std::uint64_t next_;
    std::uint64_t end_;
    std::string buffer_;
    std::size_t filled_ = 0;
    std::size_t at_ = 0;
    std::string_view current_;
};

}  // namespace

void EntryStore::Add(std::string_view entry)
{
    // A new block is max(1 MiB, entry size) bytes, so an oversized entry gets a block of its own.
    // The unused tail of the previous block is abandoned. Blocks never move, so earlier views stay
    // valid.
    if (blocks_.empty() || used_ + entry.size() > blockSize_) {
        const std::size_t size = std::max(kBlockSize, entry.size());
        blocks_.push_back(std::unique_ptr<char[]>(new char[size]));  // not zeroed: filled as used
        blockSize_ = size;
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::copy(entry.begin(), entry.end(), at);
    used_ += entry.size();
    // Worked example: "AB" gives 0x4142000000000000. Shorter entries are padded with zeros, so
    // "AB" and "AB\0" tie on the prefix and fall back to a full comparison.
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = prefix << 8 | (i < entry.size() ? static_cast<unsigned char>(entry[i]) : 0u);
    views_.push_back({prefix, at, entry.size()});
    bytes_ += entry.size();
    // heldBytes_ adds the cost of each view, so the caller can compare it with a memory budget.
    heldBytes_ += entry.size() + kEntryOverhead;
}

void EntryStore::Spill(SpillFile& file)
{
    // With nothing held, no empty run is recorded.
    if (views_.empty())
        return;
    SortHeld();
    Run run;
    std::string out;
    // The reserve covers a chunk just under 1 MiB plus one entry of the largest size that can be
    // encoded, so appending does not reallocate.
    out.reserve(kWriteBuffer + kLengthSize + 0xFFFF);
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const std::string_view e = views_[i].view();
        out.push_back(static_cast<char>(e.size() & 0xFF));
        out.push_back(static_cast<char>(e.size() >> 8));
        out.append(e);
        // Chunks of about 1 MiB are flushed, and the last entry always flushes. The run is the
        // offset of its first chunk plus the total size, and it is read back as one range.
        if (out.size() >= kWriteBuffer || i + 1 == views_.size()) {
            std::uint64_t at = 0;
            file.Append(out.data(), out.size(), &at);
            if (run.size == 0)
                run.offset = at;
            run.size += out.size();
            out.clear();
        }
    }
    runs_.push_back(run);
    // Clear also wipes runs_ and bytes_, so both are saved around it. Only the held blocks and
    // views are freed.
    const std::size_t total = bytes_;
    std::vector<Run> runs = std::move(runs_);
    Clear();
    runs_ = std::move(runs);
    bytes_ = total;
}

void EntryStore::ForEachSorted(SpillFile* file, const std::function<void(std::string_view)>& visit)
{
    // Once sorted, the held entries act as one more sorted source.
    SortHeld();
    // With no runs, the file is never touched and may be null.
    if (runs_.empty()) {
        for (const Held& e : views_)
            visit(e.view());
        return;
    }
    if (file == nullptr)
        throw Error(ErrorKind::Misuse, "internal error: index entries were spilled without a scratch file");
    std::vector<RunReader> readers;
    readers.reserve(runs_.size());
    for (const Run& r : runs_)
        readers.emplace_back(*file, r.offset, r.size);
    // Sources 0..n-1 are the runs, source n the entries still held.
    const std::size_t held = readers.size();
    std::size_t heldAt = 0;
    auto current = [&](std::size_t source) {
        return source == held ? views_[heldAt].view() : readers[source].current();
    };
    // std::priority_queue keeps its greatest element on top. With "a is later than b" as the
    // order, the top is the source whose current entry is smallest.
    auto later = [&](std::size_t a, std::size_t b) { return current(a) > current(b); };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> heap(later);
    for (std::size_t i = 0; i < readers.size(); ++i) {
        bool more = false;
        readers[i].Advance(&more);
        if (more)
            heap.push(i);
    }
    // The held source is pushed only when views_ is non-empty, because current(held) reads
    // views_[heldAt].
    if (!views_.empty())
        heap.push(held);
    while (!heap.empty()) {
        const std::size_t source = heap.top();
        heap.pop();
        visit(current(source));
        bool more = false;
        // Each pop visits one entry and advances only that source. A source goes back on the heap
        // only if it has another entry, so the loop ends once every source is exhausted.
        if (source == held)
            more = ++heldAt < views_.size();
        else
            readers[source].Advance(&more);
        if (more)
            heap.push(source);
    }
}

void EntryStore::SortHeld()
{
    std::sort(views_.begin(), views_.end());
}

void EntryStore::Clear()
{
    // Swapping with an empty vector releases the capacity, which clear() would keep.
    std::vector<Held>().swap(views_);
    blocks_.clear();
    runs_.clear();
    used_ = blockSize_ = bytes_ = heldBytes_ = 0;
}

}  // namespace jet::write
