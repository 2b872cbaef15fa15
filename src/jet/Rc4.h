#pragma once
// RC4 keystream, used to unmask the database header and to decode the pages
// of an "encoded" database.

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

}  // namespace jet
