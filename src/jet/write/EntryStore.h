#pragma once
// The entries of one index while rows arrive.  Entries are packed into large
// blocks that never move (each costs its bytes plus one view); when the writer
// runs short of its memory budget they are sorted and written out to a
// scratch file as one run, and reading them back merges the runs with what is
// still held.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "jet/write/SpillFile.h"
#include "jet/format/Error.h"

namespace jet::write {

class EntryStore {
public:
    // What an entry held in memory costs besides its bytes.
    static constexpr std::size_t kEntryOverhead = 24;  // sizeof(Held)

    void Add(std::string_view entry);

    // Bytes of every entry added so far.
    std::size_t bytes() const { return bytes_; }
    // Memory taken by the entries held (not yet spilled).
    std::size_t heldBytes() const { return heldBytes_; }

    // Sorts the entries held and moves them to `file` as one run.
    void Spill(SpillFile& file);

    // Hands every entry to `visit` in ascending byte order.
    void ForEachSorted(SpillFile* file, const std::function<void(std::string_view)>& visit);

    void Clear();

private:
    struct Run {
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
    };
    static constexpr std::size_t kBlockSize = 1 << 20;

    std::vector<std::unique_ptr<char[]>> blocks_;
    // An entry held, with its first 8 bytes as a big-endian number: most
    // comparisons of a sort end there, without reading the entry.
    struct Held {
        std::uint64_t prefix;
        const char* data;
        std::size_t size;
        std::string_view view() const { return {data, size}; }
        bool operator<(const Held& other) const
        {
            return prefix != other.prefix ? prefix < other.prefix : view() < other.view();
        }
    };
    static_assert(sizeof(Held) == kEntryOverhead);
    void SortHeld();

    std::vector<Held> views_;
    std::vector<Run> runs_;
    std::size_t used_ = 0;
    std::size_t blockSize_ = 0;
    std::size_t bytes_ = 0;
    std::size_t heldBytes_ = 0;
};

}  // namespace jet::write
