#pragma once
// Field kinds of the access layer.  The ordinals are fixed: the engine logs
// them, and they pick column types and value handling.

enum TFieldType : int {
    ftUnknown = 0,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftOraTimeStamp,
    ftOraInterval
};

// What the conversion needs to know of a kind: how its values are held, and the
// column type that holds it in each map store.
enum class ColumnTypeShape {
    None,       // no column type: the conversion refuses the kind
    Plain,      // `harrowType` / `tesselType`
    Character,  // VARCHAR(size), or the long text type (ftMemo's) above 255 characters
    FixedChar,  // CHAR(size)
    Identity,   // IDENTITY(seed,1): an AutoNumber
};

struct FieldKindInfo {
    TFieldType kind = ftUnknown;
    bool text = false;         // values are text
    bool floatOrDate = false;  // values are fractional numbers or dates
    bool sized = false;        // the access layer reports a Size
    ColumnTypeShape shape = ColumnTypeShape::None;
    const char* harrowType = nullptr;  // Plain: the Jet SQL type word of a Harrow map column
    const char* tesselType = nullptr;  // Plain: the SQLite type word of a Tessel map column
};

// The row of `kind` (kinds without one: no facts, no column type).
const FieldKindInfo& FieldKind(TFieldType kind);

// True for the kinds whose values are text.
inline bool IsTextFieldType(TFieldType t)
{
    return FieldKind(t).text;
}

// True for the kinds that report a Size.
inline bool FieldTypeHasSize(TFieldType t)
{
    return FieldKind(t).sized;
}

// True for the kinds whose values are fractional numbers or dates.
inline bool IsFloatOrDateFieldType(TFieldType t)
{
    return FieldKind(t).floatOrDate;
}
