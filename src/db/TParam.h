#pragma once
// One positional parameter of a statement.  Its kind is taken from the first
// value bound after the statement was created and kept for later rows; blob
// data always makes it a blob.

#include "util/Variant.h"

enum class TParamKind { Unknown, Text, SmallInt, Integer, LargeInt, Float, DateTime, Boolean, Blob };

class TParam {
public:
    explicit TParam(std::string name = {}) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    TParamKind Kind() const { return kind_; }
    // The kind the current value is stored as: the parameter's kind, or the
    // value's own while no value has decided it.
    TParamKind EffectiveKind() const
    {
        return kind_ != TParamKind::Unknown && !ownKind_ ? kind_ : KindOf(Value());
    }

    // Sets the value; the first value decides the kind, unless
    // `decidesKind` is false (a stand-in value that should not fix it).
    void SetValue(const Variant& value, bool decidesKind = true);
    void SetValue(Variant&& value, bool decidesKind = true);
    // Sets a value that is stored in its own kind, whatever the parameter's:
    // for this row only, the parameter's kind neither applies nor is decided.
    void SetValueInOwnKind(Variant value);
    // SetValue and SetValueInOwnKind on a value the caller keeps, taken where
    // it lies instead of copied: it must stay unchanged until the statement
    // has run.  Called for every value of every row copied.
    void ReferTo(const Variant& value, bool decidesKind = true)
    {
        ownKind_ = false;
        referred_ = &value;
        if (kind_ == TParamKind::Unknown && decidesKind)
            kind_ = KindOf(value);
    }
    void ReferToInOwnKind(const Variant& value)
    {
        ownKind_ = true;
        referred_ = &value;
    }
    const Variant& Value() const { return referred_ ? *referred_ : value_; }

    // Bytes given as blob data or loaded from a stream: the kind becomes blob.
    void SetBlobData(std::string bytes);
    void LoadFromStream(std::string bytes) { SetBlobData(std::move(bytes)); }

    bool IsNull() const { return Value().IsNull() || Value().IsEmpty(); }

    // The value converted to the parameter's kind (raises EVariantError when it
    // has no such form).  Booleans given to integer kinds become -1 and 0.
    std::int64_t AsInt64() const;
    double AsDouble() const;
    bool AsBool() const;
    std::string AsText() const;   // numbers as decimal text
    std::string AsBytes() const;  // texts as their bytes
    double AsDateTime() const;

    static TParamKind KindOf(const Variant& value);

private:
    std::string name_;
    TParamKind kind_ = TParamKind::Unknown;
    Variant value_ = Variant::Null();
    const Variant* referred_ = nullptr;  // the value, where the caller keeps it
    bool ownKind_ = false;               // the current value keeps its own kind
};
