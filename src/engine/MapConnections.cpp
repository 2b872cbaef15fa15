#include "engine/DBConvert.h"
#include "engine/EngineError.h"
#include "engine/SQLiteUtils.h"

std::unique_ptr<TZConnection> CreateMapConnection(const std::string& FileName, MapFormat Format)
{
    auto connection = std::make_unique<TZConnection>();
    if (Format == kHarrowFormat) {
        connection->Protocol = "ado";
        connection->Database = kJetConnectionPrefix + FileName;
    } else if (Format == kTesselFormat) {
        connection->Database = FileName;
        connection->Protocol = DetectSQLiteProtocol(FileName, false, "sqlite-3");
    }
    return connection;
}

void GetTableNames(TZConnection& Connection, std::vector<std::string>& Names)
{
    Names.clear();
    TZResultSet tables = Connection.GetTables("", "", "", {"TABLE"});
    while (tables.Next())
        Names.push_back(tables.GetString("TABLE_NAME"));
}
