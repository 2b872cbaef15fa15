#pragma once
// The keys a unique index holds, as 64-bit hashes in one open-addressed
// table: 8 to 16 bytes a key whatever the key's length.  A hash seen before
// means the key may be there; the caller then looks for the key itself.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace jet::write {

class KeyHashes {
public:
    // Adds the key's hash; returns false when that hash was already there.
    bool Insert(std::string_view key)
    {
        if ((count_ + 1) * 2 > slots_.size())
            Grow();
        return Place(Hash(key));
    }

    bool MayContain(std::string_view key) const
    {
        if (slots_.empty())
            return false;
        const std::uint64_t h = Hash(key);
        for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == 0)
                return false;
            if (slots_[i] == h)
                return true;
        }
    }

    void Clear() { std::vector<std::uint64_t>().swap(slots_), count_ = 0; }

private:
    // Never 0, which marks an empty slot.
    static std::uint64_t Hash(std::string_view key)
    {
        const std::uint64_t h = std::hash<std::string_view>()(key) * 0x9E3779B97F4A7C15ull;
        return h == 0 ? 1 : h;
    }

    bool Place(std::uint64_t h)
    {
        for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == h)
                return false;
            if (slots_[i] == 0) {
                slots_[i] = h;
                ++count_;
                return true;
            }
        }
    }

    void Grow()
    {
        std::vector<std::uint64_t> old = std::move(slots_);
        slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
        count_ = 0;
        for (std::uint64_t h : old)
            if (h != 0)
                Place(h);
    }

    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
};

}  // namespace jet::write
