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

// Two independent 64-bit hashes, fed eight bytes at a step.
struct HashPair {
    std::uint64_t a;
    std::uint64_t b;

    void Step(std::uint64_t word)
    {
        a = (a ^ word) * 0x9e3779b97f4a7c15ULL;
        a ^= a >> 29;
        b = (b + word) * 0xc2b2ae3d27d4eb4fULL;
        b = (b << 31) | (b >> 33);
    }
};

// A field's bytes, their length first, so that fields differing only in
// trailing zero bytes differ.
HashPair HashField(std::string_view bytes)
{
    HashPair h{0xcbf29ce484222325ULL ^ bytes.size(), 0x84222325cbf29ce4ULL + bytes.size()};
    std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t at = 0; at < whole; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        h.Step(word);
    }
    if (whole < bytes.size()) {  // the last bytes, the rest of their word 0
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + whole, bytes.size() - whole);
        h.Step(word);
    }
    return h;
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
    std::string framed;
    for (const auto& entry : order) {
        AppendFramedField(framed, entry.first);
        order_.push_back(entry.second);
    }
    HashPair names = HashField(framed);
    namesA_ = names.a;
    namesB_ = names.b;
    fields_.resize(order_.size());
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
        form_.clear();
        AppendCanonicalForm(form_, Field, Stored, clearDeleted_);
        HashPair h = HashField(form_);
        fields_[at] = {h.a, h.b};
        taken_[at] = 1;
    } catch (...) {
        taken_[at] = 0;
    }
}

// A row's hashes go through its names' hashes, then through each field's
// in the names' order; the final mix keeps sums of hashes from cancelling
// in simple ways.
void TTableDigest::FinishRow(const TZQuery& Query)
{
    for (std::size_t at = 0; at < fields_.size(); ++at)
        if (!taken_[at]) {
            form_.clear();
            AppendCanonicalValue(form_, Query, static_cast<int>(at), clearDeleted_, stored_);
            HashPair h = HashField(form_);
            fields_[at] = {h.a, h.b};
        }
    HashPair row{namesA_, namesB_};
    for (int index : order_) {
        const auto& field = fields_[static_cast<std::size_t>(index)];
        row.Step(field.first);
        row.Step(field.second);
    }
    sumA_ += Finish(row.a);
    sumB_ += Finish(row.b);
    ++rows_;
}

void TTableDigest::Add(const TTableDigest& Other)
{
    sumA_ += Other.sumA_;
    sumB_ += Other.sumB_;
    rows_ += Other.rows_;
}

std::string TTableDigest::Text() const
{
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(sumA_),
                  static_cast<unsigned long long>(sumB_));
    return text;
}
