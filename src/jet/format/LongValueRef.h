#pragma once
// The descriptor a row holds for a long value (Memo, OLE Object), read and
// written:
//
//   0  3  length of the value in bytes (bits 0-29 of the u32 at 0)
//   3  1  kind (bits 6-7): kLvInline, kLvSingle (one LVAL row) or kLvChain
//   4  1  row number  (kLvSingle, kLvChain)
//   5  3  page number (kLvSingle, kLvChain)
//   8  4  zero, or a stamp (chains: the stamp of the first chain page)
//   12 .. the value itself (kLvInline)
//
// A chain row is: next row (1), next page (3), payload; the last row has
// next page 0.

#include <cstddef>
#include <cstdint>
#include <string>

#include "jet/format/Bytes.h"
#include "jet/format/Format.h"

namespace jet {

struct LongValueRef {
    std::uint32_t length = 0;
    std::uint8_t kind = kLvInline;  // the kind bits only
    std::uint32_t page = 0;
    std::uint8_t row = 0;
    std::uint32_t stamp = 0;
};

// Decodes the descriptor at `p`, which holds at least kLvDescriptorSize bytes.
inline LongValueRef DecodeLongValueRef(const std::uint8_t* p)
{
    LongValueRef ref;
    ref.length = Get32(p) & kLvLengthMask;
    ref.kind = p[kLvKindOffset] & kLvKindMask;
    ref.row = p[kLvRowPointer];
    ref.page = Get24(p + kLvRowPointer + 1);
    ref.stamp = Get32(p + kLvStamp);
    return ref;
}
// The same from the start of a cell of at least kLvDescriptorSize bytes.
inline LongValueRef DecodeLongValueRef(const std::string& cell)
{
    return DecodeLongValueRef(reinterpret_cast<const std::uint8_t*>(cell.data()));
}

// Appends the kLvDescriptorSize bytes of `ref` (an inline value's bytes
// follow them, appended by the caller).
inline void EncodeLongValueRef(const LongValueRef& ref, std::string& out)
{
    const std::uint32_t words[3] = {(ref.length & kLvLengthMask) | (std::uint32_t(ref.kind) << 24),
                                    ref.kind == kLvInline ? 0 : (ref.page << 8) | ref.row, ref.stamp};
    char bytes[kLvDescriptorSize];
    for (std::size_t w = 0; w < 3; ++w)
        for (std::size_t b = 0; b < 4; ++b)
            bytes[4 * w + b] = static_cast<char>((words[w] >> (8 * b)) & 0xFF);
    out.append(bytes, sizeof bytes);  // one append: a descriptor is written for every long value
}

}  // namespace jet
