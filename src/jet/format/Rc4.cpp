/*
 * Implements the RC4 stream cipher and two uses of it: masking a header region with a fixed key,
 * and masking a page with a key built from the database key and page number. Apply XORs a
 * keystream, so one call both encrypts and decrypts.
 */
#include "jet/format/Rc4.h"

#include <utility>

#include "jet/format/Format.h"

namespace jet {

Rc4::Rc4(const uint8_t* key, size_t keyLength)
{
    for (int k = 0; k < 256; ++k)
        s_[k] = uint8_t(k);
    uint8_t j = 0;
    for (int k = 0; k < 256; ++k) {
        // Key scheduling: the uint8_t cast keeps j modulo 256, and the key bytes repeat
        // cyclically.
        j = uint8_t(j + s_[k] + key[size_t(k) % keyLength]);
        std::swap(s_[k], s_[j]);
    }
}

void Rc4::Apply(uint8_t* data, size_t length)
{
    // i_ and j_ persist between calls, so a second Apply continues the same keystream.
    for (size_t n = 0; n < length; ++n) {
        i_ = uint8_t(i_ + 1);
        j_ = uint8_t(j_ + s_[i_]);
        std::swap(s_[i_], s_[j_]);
        data[n] ^= s_[uint8_t(s_[i_] + s_[j_])];
    }
}

void ApplyHeaderMask(uint8_t* region, size_t length)
{
    Rc4 mask(kHeaderMaskKey.data(), kHeaderMaskKey.size());
    mask.Apply(region, length);
}

void ApplyPageKey(uint8_t* data, size_t pageSize, uint32_t databaseKey, uint32_t page)
{
    const uint32_t k = databaseKey ^ page;
    // Little-endian key bytes: database key 0x01020304 on page 2 gives 06 03 02 01.
    const uint8_t key[4] = {uint8_t(k), uint8_t(k >> 8), uint8_t(k >> 16), uint8_t(k >> 24)};
    Rc4 rc4(key, sizeof key);
    rc4.Apply(data, pageSize);
}

}  // namespace jet
