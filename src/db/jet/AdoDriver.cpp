#include "db/jet/AdoDriver.h"

#include "db/DbError.h"

std::string AdoDataSource(const std::string& connectionString)
{
    static const std::string kKey = "data source=";
    std::string lower;
    for (char c : connectionString)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    std::size_t at = lower.find(kKey);
    if (at == std::string::npos)
        return {};
    std::size_t begin = at + kKey.size();
    std::size_t end = connectionString.find(';', begin);
    std::string value = connectionString.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

std::unique_ptr<IConnection> OpenAdoConnection(const std::string& connectionString, bool)
{
    // Placeholder until the Jet library's driver lands.
    throw EDatabaseError("Cannot open " + AdoDataSource(connectionString) +
                         ": Harrow (Access) maps are not supported yet");
}
