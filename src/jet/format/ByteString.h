#pragma once
// Little helpers for building byte strings: little-endian fields everywhere in
// the file, big-endian inside index keys and index entries.

#include <cstdint>
#include <string>
#include <string_view>

namespace jet {

using Bytes = std::string;  // raw bytes; std::string keeps appends cheap

inline void PutU8(Bytes& b, std::uint8_t v)
{
    b.push_back(static_cast<char>(v));
}
inline void PutU16(Bytes& b, std::uint16_t v)
{
    PutU8(b, v & 0xFF);
    PutU8(b, v >> 8);
}
inline void PutU32(Bytes& b, std::uint32_t v)
{
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    b.append(bytes, 4);  // one append: fixed-width values are written row after row
}
inline void PutU64(Bytes& b, std::uint64_t v)
{
    PutU32(b, static_cast<std::uint32_t>(v));
    PutU32(b, static_cast<std::uint32_t>(v >> 32));
}
inline void PutBE24(Bytes& b, std::uint32_t v)
{
    PutU8(b, (v >> 16) & 0xFF);
    PutU8(b, (v >> 8) & 0xFF);
    PutU8(b, v & 0xFF);
}
inline void PutBE32(Bytes& b, std::uint32_t v)
{
    PutU8(b, v >> 24);
    PutBE24(b, v & 0xFFFFFF);
}

inline void SetU16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}
inline void SetU32(Bytes& b, std::size_t at, std::uint32_t v)
{
    SetU16(b, at, v & 0xFFFF);
    SetU16(b, at + 2, v >> 16);
}

// Reads are bounded, for a file that may be damaged anywhere: a field that
// reaches past the end of its buffer reads as 0 (the damage shows up as a
// wrong value, which a check reports, not as a read outside the buffer).
inline std::uint8_t GetU8(const Bytes& b, std::size_t at)
{
    return at < b.size() ? static_cast<std::uint8_t>(b[at]) : 0;
}
inline std::uint16_t GetU16(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint16_t>(GetU8(b, at) | (GetU8(b, at + 1) << 8));
}
inline std::uint32_t GetU32(const Bytes& b, std::size_t at)
{
    return GetU16(b, at) | (static_cast<std::uint32_t>(GetU16(b, at + 2)) << 16);
}
// The same over a view (a row within its page, a value within its row).
inline std::uint8_t GetU8(std::string_view b, std::size_t at)
{
    return at < b.size() ? static_cast<std::uint8_t>(b[at]) : 0;
}
inline std::uint16_t GetU16(std::string_view b, std::size_t at)
{
    return static_cast<std::uint16_t>(GetU8(b, at) | (GetU8(b, at + 1) << 8));
}
inline std::uint32_t GetU32(std::string_view b, std::size_t at)
{
    return GetU16(b, at) | (static_cast<std::uint32_t>(GetU16(b, at + 2)) << 16);
}

// A row pointer as stored in TDEFs and long-value descriptors: row byte, page in 3 bytes.
inline std::uint32_t RowPointer(std::uint32_t page, std::uint8_t row)
{
    return (page << 8) | row;
}

inline std::uint32_t GetU32BE(const Bytes& b, std::size_t at)
{
    return (static_cast<std::uint32_t>(GetU8(b, at)) << 24) |
           (static_cast<std::uint32_t>(GetU8(b, at + 1)) << 16) |
           (static_cast<std::uint32_t>(GetU8(b, at + 2)) << 8) | GetU8(b, at + 3);
}
}  // namespace jet
