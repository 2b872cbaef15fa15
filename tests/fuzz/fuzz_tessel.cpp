// Any bytes as a Tessel map: header detection, then the catalogue, every
// table's columns, indexes and rows, read the way a conversion reads them.

#include "FuzzFile.h"
#include "db/TZQuery.h"
#include "engine/DBConvert.h"
#include "engine/SQLiteUtils.h"
#include "engine/SqlNames.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string file = WriteFuzzFile(data, size, ".dbm");
    DetectSQLiteProtocol(file, true, "sqlite-3");
    try {
        auto connection = CreateMapConnection(file, kTesselFormat);
        connection->ReadOnly = true;
        connection->Connect();
        std::vector<std::string> tables;
        GetTableNames(*connection, tables);
        for (const std::string& table : tables) {
            try {
                TZResultSet columns = connection->GetColumns("", "", table, "");
                while (columns.Next())
                    columns.GetString("COLUMN_DEF");
                TZResultSet indexes = connection->GetIndexInfo("", "", table, false, false);
                while (indexes.Next())
                    indexes.GetString("COLUMN_NAME");
                TZQuery query;
                query.Connection = connection.get();
                query.SetSQL("SELECT * FROM " + QuoteTableName(kTesselFormat, table));
                query.Open();
                query.RecordCount();
                for (int rows = 0; !query.Eof() && rows < 10000; query.Next(), ++rows)
                    for (int i = 0; i < query.FieldCount(); ++i) {
                        query.Fields(i).Value();
                        query.GetBlob(i + 1);
                    }
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
