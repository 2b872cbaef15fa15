#include "db/DbError.h"
#include "db/jet/AdoWrite.h"
#include "db/jet/StaleRunFiles.h"
#include "engine/DBConvert.h"
#include "engine/EngineError.h"
#include "platform/Paths.h"

void CreateAccessDatabase(const std::string& FileName)
{
    // Built beside the map and moved into place whole: a run killed while
    // creating leaves no half-written map under the map's name.
    const std::string temp = BeginRunFile(FileName, ".creating-");
    try {
        CreateEmptyHarrowMap(temp);
    } catch (const EDatabaseError& e) {
        std::error_code ec;
        platform::RemoveFile(temp, ec);
        throw EConvertError("Cannot create " + FileName + ": " + e.what());
    }
    MoveRunFileIntoPlace(temp, FileName, "Cannot create " + FileName + ": ");
}
