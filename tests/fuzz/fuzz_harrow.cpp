// Any bytes as a Harrow map: the catalogue, every table definition, every
// row with its long values, and every index.

#include "FuzzMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadWholeMap(WriteFuzzFile(data, size, ".mdb"), kHarrowFormat);
    return 0;
}
