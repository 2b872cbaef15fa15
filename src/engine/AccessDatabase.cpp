#include "engine/DBConvert.h"
#include "engine/EngineError.h"

#if __has_include("jet/write/CreateDatabase.h")
#include "jet/write/CreateDatabase.h"
#define QM_HAVE_JET_WRITER 1
#endif

void CreateAccessDatabase(const std::string& FileName)
{
#ifdef QM_HAVE_JET_WRITER
    jet::write::CreateDatabase(FileName);
#else
    throw EConvertError("Cannot create " + FileName +
                        ": writing Harrow (Access) maps is not available yet");
#endif
}
