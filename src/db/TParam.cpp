/*
 * Binds statement parameter values, either copied into the parameter or referred to where the
 * caller keeps them, and converts the current value for the driver. The first bind that decides
 * the kind fixes the parameter's kind from the value's variant type. Blob data always forces Blob,
 * while own-kind binds leave the kind alone and mark the value to be stored in its own type.
 */
#include "db/TParam.h"

// Variant types not listed here, such as null or empty, give Unknown, so binding a null first
// leaves the kind undecided for a later row.
TParamKind TParam::KindOf(const Variant& value)
{
    switch (value.Type()) {
    case varOleStr:
    case varStrArg:
    case varString:
        return TParamKind::Text;
    case varShortInt:
    case varByte:
    case varSmallint:
        return TParamKind::SmallInt;
    case varInteger:
    case varWord:
        return TParamKind::Integer;
    case varInt64:
    case varUInt64:
        return TParamKind::LargeInt;
    case varSingle:
    case varDouble:
    case varLongWord:
    case varCurrency:
        return TParamKind::Float;
    case varDate:
        return TParamKind::DateTime;
    case varBoolean:
        return TParamKind::Boolean;
    case varByteArray:
        return TParamKind::Blob;
    default:
        return TParamKind::Unknown;
    }
}

void TParam::SetValue(const Variant& value, bool decidesKind)
{
    ownKind_ = false;
    referred_ = nullptr;
    value_ = value;
    if (kind_ == TParamKind::Unknown && decidesKind)
        kind_ = KindOf(value);
}

void TParam::SetValue(Variant&& value, bool decidesKind)
{
    ownKind_ = false;
    referred_ = nullptr;
    // The kind is taken before the move below, because the moved-from variant no longer holds the
    // value.
    if (kind_ == TParamKind::Unknown && decidesKind)
        kind_ = KindOf(value);
    value_ = std::move(value);
}

void TParam::SetValueInOwnKind(Variant value)
{
    ownKind_ = true;
    referred_ = nullptr;
    value_ = std::move(value);
}

void TParam::SetBlobData(std::string bytes)
{
    ownKind_ = false;
    referred_ = nullptr;
    value_ = Variant::FromBytes(std::move(bytes));
    kind_ = TParamKind::Blob;
}

std::int64_t TParam::AsInt64() const
{
    return Value().ToInt64();  // a Boolean converts to -1 or 0
}

double TParam::AsDouble() const
{
    return Value().ToDouble();
}

bool TParam::AsBool() const
{
    return Value().ToBool();
}

std::string TParam::AsText() const
{
    return Value().ToString();
}

std::string TParam::AsBytes() const
{
    return Value().ToString();
}

double TParam::AsDateTime() const
{
    return Value().ToDouble();
}
