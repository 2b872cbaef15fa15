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

// True for the kinds whose values are text.
inline bool IsTextFieldType(TFieldType t)
{
    return t == ftString || t == ftMemo || t == ftFmtMemo || t == ftFixedChar || t == ftWideString ||
           t == ftWideMemo;
}

// True for the kinds that report a Size.
inline bool FieldTypeHasSize(TFieldType t)
{
    return t == ftString || t == ftWideString || t == ftBytes;
}

// True for the kinds whose values are fractional numbers or dates.
inline bool IsFloatOrDateFieldType(TFieldType t)
{
    return t == ftFloat || t == ftCurrency || t == ftDate || t == ftTime || t == ftDateTime;
}
