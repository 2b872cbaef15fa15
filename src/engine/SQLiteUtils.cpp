/*
 * Recognises an SQLite file by the text in its first 64 bytes, and brackets a run of inserts in
 * one transaction with synchronous writing off. DetectSQLiteProtocol checks that a regular file
 * exists and reads its header with plain POSIX calls. It then either returns quietly or raises an
 * EConvertError. BeginBulkWrite and EndBulkWrite belong in pairs with the same ViaStatements: one
 * mode sends BEGIN and COMMIT as statements, the other uses the connection's own transaction
 * calls.
 */
#include "engine/SQLiteUtils.h"

#include "engine/EngineError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kHeaderBytes = 64;
constexpr const char* kSqlite2Text = "SQLite 2.1 database";
constexpr const char* kSqlite3Text = "SQLite format 3";

bool IsExistingFile(const std::string& name)
{
    struct stat st;
    // Only a regular file counts; a directory or a missing path sends the caller back to the
    // default protocol.
    return !name.empty() && stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads up to 64 bytes; returns false with `error` set when it cannot.
bool ReadHeader(const std::string& name, char (&buffer)[kHeaderBytes], std::string& error)
{
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::size_t got = 0;
    bool ok = true;
    // read may return fewer bytes than asked, so it loops. An interrupted read is retried. End of
    // file stops early, and a short file still counts as read.
    while (got < kHeaderBytes) {
        ssize_t n = read(fd, buffer + got, kHeaderBytes - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    return ok;
}

}  // namespace

std::string DetectSQLiteProtocol(const std::string& FileName, bool Quiet, const std::string& DefaultProtocol)
{
    if (!IsExistingFile(FileName))
        return DefaultProtocol;

    std::string result;
    std::string errorText;
    // Zero-filled, so a file shorter than 64 bytes still leaves a terminator for strnlen.
    char buffer[kHeaderBytes] = {};
    std::string reason;
    if (ReadHeader(FileName, buffer, reason)) {
        // Only the text before the first zero byte is searched for either header string.
        std::string text(buffer, strnlen(buffer, kHeaderBytes));
        if (text.find(kSqlite2Text) != std::string::npos)
            result = "sqlite-2.8";
        else if (text.find(kSqlite3Text) != std::string::npos)
            result = "sqlite-3";
    } else {
        errorText = "Error reading file: " + FileName + "\r\n" + reason;
    }

    // In quiet mode, an unreadable file and an unknown header both give an empty string instead of
    // an exception.
    if (Quiet)
        return result;
    if (!errorText.empty())
        throw EConvertError(errorText);
    if (result.empty())
        throw EConvertError(FileName + " is not a valid SQLite database");
    return result;
}

void BeginBulkWrite(TZConnection& Connection, bool ViaStatements)
{
    if (ViaStatements) {
        Connection.ExecuteDirect("PRAGMA synchronous = 0");
        Connection.ExecuteDirect("BEGIN TRANSACTION");
        return;
    }
    // A transaction already open is committed first, so that the bulk write begins one of its own.
    if (Connection.InTransaction())
        EndBulkWrite(Connection, false);
    Connection.StartTransaction();
    Connection.ExecuteDirect("PRAGMA synchronous = 0");
}

void EndBulkWrite(TZConnection& Connection, bool ViaStatements)
{
    if (ViaStatements) {
        Connection.ExecuteDirect("COMMIT TRANSACTION");
        // synchronous 2 is SQLite's full setting, restored once the inserts are committed.
        Connection.ExecuteDirect("PRAGMA synchronous = 2");
        return;
    }
    if (Connection.InTransaction()) {
        Connection.ExecuteDirect("PRAGMA synchronous = 2");
        Connection.Commit();
    }
}

void WriteEmptyTesselMap(TZConnection& Connection)
{
    // Setting a header field writes the first page, header and empty schema.
    Connection.ExecuteDirect("PRAGMA user_version = 0");
}
