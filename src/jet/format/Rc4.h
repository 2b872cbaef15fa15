#pragma once
// RC4, and the two places the format uses it: the masked region of the
// database header (page 0) and the pages of an "encoded" database.

#include <cstddef>
#include <cstdint>

namespace jet {

class Rc4 {
public:
    Rc4(const uint8_t* key, size_t keyLength);
    // XORs `length` bytes of `data` with the next keystream bytes.
    void Apply(uint8_t* data, size_t length);

private:
    uint8_t s_[256];
    uint8_t i_ = 0;
    uint8_t j_ = 0;
};

// XORs the first `length` bytes of the header's masked region (`region`
// points at kHeaderMaskStart) with the header keystream.  The same call masks
// a header being written and unmasks one being read.
void ApplyHeaderMask(uint8_t* region, size_t length);

// Encodes or decodes page `page` (not the header) of a database whose header
// holds the non-zero key `databaseKey`: RC4 under the key XOR the page number.
void ApplyPageKey(uint8_t* data, size_t pageSize, uint32_t databaseKey, uint32_t page);

}  // namespace jet
