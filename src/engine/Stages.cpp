// Placeholder stages: they only report, until the real ones land.
#include "engine/DBConvert.h"

void CreateTableFromSource(ConversionContext&, const std::string&) {}
void TransferRows(ConversionContext&, const std::string&) {}
void CreateIndexes(ConversionContext&, const std::string&) {}
