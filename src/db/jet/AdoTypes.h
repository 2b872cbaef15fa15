#pragma once
// The "ado" driver's type map, as data: the ADO data type and defined size the
// Jet OLE DB provider reports for each Jet column type, the field kind each ADO
// data type is reported as, and the Jet SQL type words a new Harrow map's
// CREATE TABLE takes.

#include <cstdint>
#include <string>

#include "db/FieldType.h"
#include "jet/read/Database.h"

// ADO DataTypeEnum values (ADO's published numbers).
enum AdoType : int {
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adFileTime = 64,
    adGUID = 72,
    adBinary = 128,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarNumeric = 139,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

struct AdoColumnType {
    int type = 0;
    std::int64_t definedSize = 0;
};

// The ADO data type and DefinedSize the provider reports for `column`.
AdoColumnType AdoTypeOf(const jet::Column& column);

// The field kind and size reported for an ADO data type and defined size.
// Date/Time (adDate) is reported as ftDateTime so the time of day is kept.
struct AdoFieldKind {
    TFieldType type = ftString;
    int size = 0;
};
AdoFieldKind KindOfAdoType(int adoType, long long definedSize);

// A Jet SQL column type word: the Jet type it creates and whether it takes a
// length, "(n)".
struct JetSqlType {
    const char* word;
    jet::JetType type;
    bool sized = false;
    bool fixedText = false;  // CHAR(n): padded to its length
};

// The type named by `word` (upper case), or nullptr.
const JetSqlType* FindJetSqlType(const std::string& word);
