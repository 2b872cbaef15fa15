// Repeated key values are found by sorting: the values are held in one
// vector, sorted at the end, and neighbours compared.  A vector that grows
// past the budget is sorted there and then: a repeat ends the search; without
// one the values are split in two by a hash, one half is kept and the other
// left for a later read of the table.  Each read therefore holds at most
// budget values, and a table with up to that many rows is read once.

#include "engine/ValueSurvey.h"

#include "db/TZQuery.h"
#include "engine/ValueFit.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

// Spreads the values evenly over the partitions (SplitMix64's finaliser).
std::uint64_t Spread(std::int64_t value)
{
    auto x = static_cast<std::uint64_t>(value);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// The key values whose spread falls in one part: (spread mod parts) == part,
// parts a power of two.
struct KeyPart {
    std::uint64_t parts = 1;
    std::uint64_t part = 0;
};

class KeyCheck {
public:
    KeyCheck(KeyPart part, std::size_t budget, std::deque<KeyPart>& later)
        : part_(part), budget_(std::max<std::size_t>(budget, 1)), later_(later)
    {}

    void Add(std::int64_t value)
    {
        if (repeated_ || (Spread(value) & (part_.parts - 1)) != part_.part)
            return;
        values_.push_back(value);
        if (values_.size() > budget_)
            Split();
    }

    // Finishes the read: the repeated value, if there is one.
    std::optional<std::int64_t> Finish()
    {
        if (!repeated_)
            FindRepeat();
        return repeated_;
    }

private:
    void FindRepeat()
    {
        std::sort(values_.begin(), values_.end());
        auto at = std::adjacent_find(values_.begin(), values_.end());
        if (at != values_.end())
            repeated_ = *at;
    }

    // Too many values for one read: keep half of them, leave the other half
    // for a later read.
    void Split()
    {
        FindRepeat();
        if (repeated_) {
            values_ = {};
            return;
        }
        later_.push_back({part_.parts * 2, part_.part + part_.parts});
        part_.parts *= 2;
        std::uint64_t mask = part_.parts - 1;
        std::erase_if(values_, [&](std::int64_t v) { return (Spread(v) & mask) != part_.part; });
    }

    KeyPart part_;
    std::size_t budget_;
    std::deque<KeyPart>& later_;
    std::vector<std::int64_t> values_;
    std::optional<std::int64_t> repeated_;
};

// The value a row's key field is written with, or nothing when it has no
// integer form (the column is then widened past a key: TablePlan.h).
std::optional<std::int64_t> KeyValue(const TZQuery& query, const TValueSurveyRequest& request)
{
    if (query.IsNull(request.KeyField + 1))
        return 0;
    try {
        return query.Fields(request.KeyField).Value().ToInt64();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void AddNumber(TNumberSpread& spread, const Variant& stored)
{
    std::optional<Variant> number = StoredNumber(stored);
    if (!number)
        return;
    std::int64_t whole = 0;
    if (number->IsInteger()) {
        whole = number->RawInt();
    } else {
        double d = number->RawDouble();
        if (d != std::trunc(d) || !(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) {
            if (!spread.Fraction)
                spread.Fraction = d;
            return;
        }
        whole = static_cast<std::int64_t>(d);
    }
    if (!spread.AnyInteger) {
        spread.AnyInteger = true;
        spread.MinInteger = spread.MaxInteger = whole;
    }
    spread.MinInteger = std::min(spread.MinInteger, whole);
    spread.MaxInteger = std::max(spread.MaxInteger, whole);
}

}  // namespace

int Utf16Length(const std::string& Utf8)
{
    // One unit per character, two for one outside the Basic Multilingual
    // Plane (the texts the drivers deliver are valid UTF-8).
    int units = 0;
    for (unsigned char c : Utf8) {
        if ((c & 0xC0) != 0x80)
            ++units;
        if (c >= 0xF0)
            ++units;
    }
    return units;
}

TValueSurvey SurveyValues(TZConnection& Source, const std::string& SelectSql,
                          const TValueSurveyRequest& Request)
{
    TValueSurvey survey;
    survey.LongestText.assign(Request.TextFields.size(), 0);
    survey.Numbers.assign(Request.NumberFields.size(), {});
    std::deque<KeyPart> keyParts;
    if (Request.KeyField >= 0)
        keyParts.push_back({});
    // Texts and numbers are read in the first pass only.
    bool measureValues = !Request.TextFields.empty() || !Request.NumberFields.empty();

    while (measureValues || (!keyParts.empty() && !survey.RepeatedKey)) {
        std::optional<KeyCheck> check;
        if (!keyParts.empty() && !survey.RepeatedKey) {
            check.emplace(keyParts.front(), Request.KeyBudget, keyParts);
            keyParts.pop_front();
        }
        TZQuery query;
        query.Connection = &Source;
        query.SetSQL(SelectSql);
        query.Open();
        for (; !query.Eof(); query.Next()) {
            if (Request.Stop && Request.Stop->load(std::memory_order_relaxed))
                return survey;
            if (check)
                if (std::optional<std::int64_t> key = KeyValue(query, Request))
                    check->Add(*key);
            if (measureValues)
                for (std::size_t k = 0; k < Request.TextFields.size(); ++k)
                    survey.LongestText[k] = std::max(survey.LongestText[k],
                                                     Utf16Length(query.GetString(Request.TextFields[k] + 1)));
            if (measureValues)
                for (std::size_t k = 0; k < Request.NumberFields.size(); ++k)
                    AddNumber(survey.Numbers[k], query.GetStoredValue(Request.NumberFields[k] + 1));
        }
        if (check)
            survey.RepeatedKey = check->Finish();
        measureValues = false;
    }
    return survey;
}
