#include "db/jet/StaleRunFiles.h"
#include "engine/DBConvert.h"
#include "engine/EngineError.h"
#include "jet/write/CreateDatabase.h"

#include <filesystem>
#include <unistd.h>

void CreateAccessDatabase(const std::string& FileName)
{
    // Built beside the map and moved into place whole: a run killed while
    // creating leaves no half-written map under the map's name.
    RemoveStaleRunFiles(FileName, ".creating-");
    const std::string temp = FileName + ".creating-" + std::to_string(::getpid());
    jet::write::Status status = jet::write::CreateDatabase(temp);
    std::error_code ec;
    if (!status.ok()) {
        std::filesystem::remove(temp, ec);
        throw EConvertError("Cannot create " + FileName + ": " + status.message());
    }
    std::filesystem::rename(temp, FileName, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw EConvertError("Cannot create " + FileName + ": " + ec.message());
    }
}
