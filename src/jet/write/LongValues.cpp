// 12-byte descriptor in the row:
//   0 length (bits 0-29 of the u32; byte 3 also holds the kind)
//   3 kind: 0x80 inline (value follows the descriptor), 0x40 one LVAL row, 0x00 chain
//   4 row number, 5 page (3 bytes LE)  -- kinds 0x40 and 0x00
//   8 stamp, 0 here (equals bytes 8-11 of the first chain page, which are 0 too)
// LVAL page: a data page whose owner field is "LVAL".  A chain row is
// next row (1), next page (3), then up to 4072 payload bytes; the last has next 0.

#include "jet/write/LongValues.h"

#include <algorithm>

#include "jet/format/Format.h"
#include "jet/format/LongValueRef.h"
#include "jet/format/RowOffsets.h"

namespace jet::write {
namespace {

constexpr std::uint32_t kSharedRoomThreshold = 256;

// Replaces `cell` with the descriptor (its room kept: a cell is refilled row after row).
void Descriptor(std::size_t length, std::uint8_t kind, std::uint32_t page, std::uint8_t row, Bytes* cell)
{
    LongValueRef ref;
    ref.length = static_cast<std::uint32_t>(length);
    ref.kind = kind;
    ref.page = page;
    ref.row = row;
    cell->clear();
    EncodeLongValueRef(ref, *cell);
}

}  // namespace

std::size_t LongValueColumn::CellSize(const Bytes& inlineValue)
{
    return kLvDescriptorSize + (StoredInline(inlineValue) ? inlineValue.size() : 0);
}

bool LongValueColumn::StoredInline(const Bytes& inlineValue)
{
    return inlineValue.size() <= kMaxInlineLongValue;
}

void LongValueColumn::Store(PageFile& file, std::uint32_t reserve, const Bytes& inlineValue,
                            const Bytes& value, Bytes* cell)
{
    if (StoredInline(inlineValue)) {
        Descriptor(inlineValue.size(), kLvInline, 0, 0, cell);
        cell->append(inlineValue);
        return;
    }
    if (value.size() > kMaxLongValueLength)
        throw Error(ErrorKind::Misuse, "a Memo or OLE value is larger than 1 GB");
    if (value.size() <= kMaxSingleLongValue) {
        if (!haveShared_ || !shared_.Fits(value.size())) {
            Flush(file);
            file.Allocate(&sharedPage_, reserve);
            pages_.push_back(sharedPage_);
            shared_ = DataPage(kLvalOwner);
            haveShared_ = true;
        }
        const std::uint8_t row = shared_.Add(value);
        Descriptor(value.size(), kLvSingle, sharedPage_, row, cell);
        return;
    }
    const std::size_t chunks = (value.size() + kChainPayload - 1) / kChainPayload;
    std::vector<std::uint32_t> chain(chunks);
    for (std::uint32_t& p : chain) {
        file.Allocate(&p, reserve);
        pages_.push_back(p);
    }
    for (std::size_t k = 0; k < chunks; ++k) {
        Bytes row;
        PutU32(row, k + 1 < chunks ? RowPointer(chain[k + 1], 0) : 0);
        row += value.substr(k * kChainPayload, kChainPayload);
        DataPage page(kLvalOwner);
        page.Add(std::move(row));
        file.Write(chain[k], page.Build());
    }
    Descriptor(value.size(), kLvChain, chain[0], 0, cell);
}

void LongValueColumn::Read(PageFile& file, const Bytes& cell, Bytes* value) const
{
    if (cell.size() < kLvDescriptorSize)
        throw Error(ErrorKind::Misuse, "internal error: short long-value descriptor");
    const LongValueRef ref = DecodeLongValueRef(cell);
    const std::uint32_t length = ref.length;
    const std::uint8_t kind = ref.kind;
    if (kind == kLvInline) {
        *value = cell.substr(kLvDescriptorSize, length);
        return;
    }
    value->clear();
    std::uint32_t ptr = RowPointer(ref.page, ref.row);
    while (true) {
        const std::uint32_t page = ptr >> 8;
        const std::uint8_t row = ptr & 0xFF;
        Bytes contents;
        if (haveShared_ && page == sharedPage_)
            contents = shared_.Build();
        else
            file.Read(page, &contents);
        const RowExtent e = DecodeRowExtent(kFormat, contents, row);
        const Bytes data = contents.substr(e.start, e.end - e.start);
        if (kind == kLvSingle) {
            *value = data.substr(0, length);
            return;
        }
        *value += data.substr(4);
        ptr = GetU32(data, 0);
        if (ptr == 0 || value->size() >= length)
            break;
    }
    value->resize(std::min<std::size_t>(value->size(), length));
}

void LongValueColumn::Flush(PageFile& file)
{
    if (!haveShared_)
        return;
    sharedHasRoom_ = shared_.FreeSpace() > kSharedRoomThreshold;
    file.Write(sharedPage_, shared_.Build());
    haveShared_ = false;
}

std::vector<std::uint32_t> LongValueColumn::PagesWithRoom() const
{
    if (sharedPage_ != 0 && sharedHasRoom_)
        return {sharedPage_};
    return {};
}

}  // namespace jet::write
