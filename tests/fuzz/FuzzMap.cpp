/*
 * Writes fuzz bytes to a scratch file, then ReadWholeMap opens it read-only as a map and walks its
 * tables. For each table it reads column defaults, index column names and up to 100000 rows,
 * touching every field three ways. A failing table is caught on its own so the rest are still
 * read; the outer catch covers failures to connect or to list the tables.
 */
#include "FuzzMap.h"

#include "db/TZQuery.h"
#include "engine/DBConvert.h"
#include "engine/SqlNames.h"

#include <exception>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

std::string WriteFuzzFile(const std::uint8_t* data, std::size_t size, const char* extension)
{
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string name = std::string(folder) + "/qm-fuzz-" + std::to_string(getpid()) + extension;
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = write(fd, data + done, size - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        close(fd);
    }
    return name;
}

void ReadWholeMap(const std::string& file, MapFormat format)
{
    try {
        auto connection = CreateMapConnection(file, format);
        // ReadOnly is set before Connect, so the fuzz file is opened for reading.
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
                query.SetSQL("SELECT * FROM " + QuoteTableName(format, table));
                query.Open();
                query.RecordCount();
                // The row cap bounds the time one input can take.
                for (int rows = 0; !query.Eof() && rows < 100000; query.Next(), ++rows)
                    for (int i = 0; i < query.FieldCount(); ++i) {
                        query.Fields(i).Value();
                        // GetBlob and GetString take 1-based field numbers, Fields a 0-based
                        // index.
                        query.GetBlob(i + 1);
                        query.GetString(i + 1);
                    }
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
    }
}
