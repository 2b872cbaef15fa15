// Any bytes as a Tessel map: header detection, then the catalogue and every
// table's columns, indexes and rows.

#include "FuzzMap.h"
#include "engine/SQLiteUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string file = WriteFuzzFile(data, size, ".dbm");
    DetectSQLiteProtocol(file, true, "sqlite-3");
    ReadWholeMap(file, kTesselFormat);
    return 0;
}
