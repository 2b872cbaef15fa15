#pragma once
// Little-endian reads from raw page bytes.  These do not check bounds: every
// caller checks the range it reads against the end of its buffer first.

#include <cstdint>
#include <cstring>

namespace jet {

inline uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t Get24(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}
inline uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t Get64(const uint8_t* p)
{
    return uint64_t(Get32(p)) | (uint64_t(Get32(p + 4)) << 32);
}
inline double GetDouble(const uint8_t* p)
{
    uint64_t bits = Get64(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
inline float GetFloat(const uint8_t* p)
{
    uint32_t bits = Get32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// True when [offset, offset + length) lies inside a buffer of `size` bytes.
inline bool InRange(size_t offset, size_t length, size_t size)
{
    return offset <= size && length <= size - offset;
}

}  // namespace jet
