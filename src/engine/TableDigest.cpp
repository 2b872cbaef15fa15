#include "engine/TableDigest.h"

#include "engine/CanonicalValue.h"
#include "util/AsciiCase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

std::uint64_t Finish(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Two independent 64-bit hashes of a row's text, taken eight bytes at a
// step; the length goes in too, so texts differing only in trailing zero
// bytes differ.  The final mix keeps sums of hashes from cancelling in
// simple ways.
std::pair<std::uint64_t, std::uint64_t> HashRow(const std::string& bytes)
{
    std::uint64_t a = 0xcbf29ce484222325ULL ^ bytes.size();
    std::uint64_t b = 0x84222325cbf29ce4ULL + bytes.size();
    auto step = [&a, &b](std::uint64_t word) {
        a = (a ^ word) * 0x9e3779b97f4a7c15ULL;
        a ^= a >> 29;
        b = (b + word) * 0xc2b2ae3d27d4eb4fULL;
        b = (b << 31) | (b >> 33);
    };
    std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t at = 0; at < whole; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        step(word);
    }
    if (whole < bytes.size()) {  // the last bytes, the rest of their word 0
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + whole, bytes.size() - whole);
        step(word);
    }
    return {Finish(a), Finish(b)};
}

}  // namespace

void AppendFramedField(std::string& Out, std::string_view Value)
{
    auto size = static_cast<std::uint32_t>(Value.size());
    Out.append(reinterpret_cast<const char*>(&size), sizeof size);
    Out += Value;
}

// The columns go in by their folded names, so a column order or letter case
// of its own is a difference of the structure, not of every value.
TTableDigest::TTableDigest(const TZQuery& Query, bool ClearDeleted) : clearDeleted_(ClearDeleted)
{
    std::vector<std::pair<std::string, int>> order;  // folded name, field index
    for (int i = 0; i < Query.FieldCount(); ++i)
        order.emplace_back(AsciiLower(Query.Fields(i).FieldName()), i);
    std::sort(order.begin(), order.end());
    for (const auto& entry : order) {
        AppendFramedField(names_, entry.first);
        order_.push_back(entry.second);
    }
    forms_.resize(order_.size());
    taken_.assign(order_.size(), 0);
}

void TTableDigest::AddRow(const TZQuery& Query)
{
    BeginRow();
    FinishRow(Query);
}

void TTableDigest::BeginRow()
{
    std::fill(taken_.begin(), taken_.end(), 0);
}

void TTableDigest::TakeValue(int Index, const TField& Field, const Variant& Stored) noexcept
{
    auto at = static_cast<std::size_t>(Index);
    try {
        forms_[at].clear();
        AppendCanonicalForm(forms_[at], Field, Stored, clearDeleted_);
        taken_[at] = 1;
    } catch (...) {
        taken_[at] = 0;
    }
}

void TTableDigest::FinishRow(const TZQuery& Query)
{
    for (std::size_t at = 0; at < forms_.size(); ++at)
        if (!taken_[at]) {
            forms_[at].clear();
            AppendCanonicalValue(forms_[at], Query, static_cast<int>(at), clearDeleted_, stored_);
        }
    row_ = names_;
    for (int index : order_)
        AppendFramedField(row_, forms_[static_cast<std::size_t>(index)]);
    auto [a, b] = HashRow(row_);
    sumA_ += a;
    sumB_ += b;
    ++rows_;
}

std::string TTableDigest::Text() const
{
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(sumA_),
                  static_cast<unsigned long long>(sumB_));
    return text;
}
