#pragma once
// The entries of one index while rows arrive: bytes packed into large blocks
// that never move, so views of them stay valid and each entry costs its bytes
// plus one view.

#include <memory>
#include <string_view>
#include <vector>

namespace jet::write {

class EntryStore {
public:
    // Copies `entry` in and returns the stored copy.
    std::string_view Add(std::string_view entry)
    {
        if (blocks_.empty() || used_ + entry.size() > blockSize_) {
            const std::size_t size = std::max(kBlockSize, entry.size());
            blocks_.push_back(std::make_unique<char[]>(size));
            blockSize_ = size;
            used_ = 0;
        }
        char* at = blocks_.back().get() + used_;
        std::copy(entry.begin(), entry.end(), at);
        used_ += entry.size();
        views_.emplace_back(at, entry.size());
        bytes_ += entry.size();
        return views_.back();
    }

    std::vector<std::string_view>& views() { return views_; }
    std::size_t bytes() const { return bytes_; }

    void Clear()
    {
        std::vector<std::string_view>().swap(views_);
        blocks_.clear();
        used_ = blockSize_ = bytes_ = 0;
    }

private:
    static constexpr std::size_t kBlockSize = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::string_view> views_;
    std::size_t used_ = 0;
    std::size_t blockSize_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace jet::write
