#include "jet/Format.h"

namespace jet {

const Format& Format::Jet3()
{
    static const Format f = {
        /*jet3*/ true,
        /*pageSize*/ 2048,
        /*dataRowCount*/ 8,
        /*dataRowTable*/ 10,
        /*rowCountWidth*/ 1,
        /*tdefLength*/ 8,
        /*tdefRowCount*/ 12,
        /*tdefAutoNumber*/ 16,
        /*tdefTableType*/ 20,
        /*tdefMaxCols*/ 21,
        /*tdefNumVarCols*/ 23,
        /*tdefNumCols*/ 25,
        /*tdefNumLogIdx*/ 27,
        /*tdefNumRealIdx*/ 31,
        /*tdefOwnedMap*/ 35,
        /*tdefFreeMap*/ 39,
        /*tdefHeaderSize*/ 43,
        /*realIdxCounterSize*/ 8,
        /*colSize*/ 18,
        /*colType*/ 0,
        /*colNumber*/ 1,
        /*colVarIndex*/ 3,
        /*colPrecision*/ 9,
        /*colScale*/ 10,
        /*colCodePage*/ 11,
        /*colFlags*/ 13,
        /*colFixedOffset*/ 14,
        /*colLength*/ 16,
        /*nameLengthWidth*/ 1,
        /*realIdxSize*/ 39,
        /*realIdxColumns*/ 0,
        /*realIdxRoot*/ 34,
        /*realIdxFlags*/ 38,
        /*logIdxSize*/ 20,
        /*logIdxNumber*/ 0,
        /*logIdxRealIndex*/ 4,
        /*logIdxType*/ 19,
    };
    return f;
}

const Format& Format::Jet4()
{
    static const Format f = {
        /*jet3*/ false,
        /*pageSize*/ 4096,
        /*dataRowCount*/ 12,
        /*dataRowTable*/ 14,
        /*rowCountWidth*/ 2,
        /*tdefLength*/ 8,
        /*tdefRowCount*/ 16,
        /*tdefAutoNumber*/ 20,
        /*tdefTableType*/ 40,
        /*tdefMaxCols*/ 41,
        /*tdefNumVarCols*/ 43,
        /*tdefNumCols*/ 45,
        /*tdefNumLogIdx*/ 47,
        /*tdefNumRealIdx*/ 51,
        /*tdefOwnedMap*/ 55,
        /*tdefFreeMap*/ 59,
        /*tdefHeaderSize*/ 63,
        /*realIdxCounterSize*/ 12,
        /*colSize*/ 25,
        /*colType*/ 0,
        /*colNumber*/ 5,
        /*colVarIndex*/ 7,
        /*colPrecision*/ 11,
        /*colScale*/ 12,
        /*colCodePage*/ 0,
        /*colFlags*/ 15,
        /*colFixedOffset*/ 21,
        /*colLength*/ 23,
        /*nameLengthWidth*/ 2,
        /*realIdxSize*/ 52,
        /*realIdxColumns*/ 4,
        /*realIdxRoot*/ 38,
        /*realIdxFlags*/ 46,
        /*logIdxSize*/ 28,
        /*logIdxNumber*/ 4,
        /*logIdxRealIndex*/ 8,
        /*logIdxType*/ 23,
    };
    return f;
}

}  // namespace jet
