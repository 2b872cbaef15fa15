#include "engine/DBConvert.h"
#include "engine/EngineError.h"
#include "jet/write/CreateDatabase.h"

void CreateAccessDatabase(const std::string& FileName)
{
    jet::write::Status status = jet::write::CreateDatabase(FileName);
    if (!status.ok())
        throw EConvertError("Cannot create " + FileName + ": " + status.message());
}
