#include "support/DamagedLongValue.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qmtest {

// A memo reference in a row: the length (4 bytes, little-endian, its two top
// bits flags: 0 for a chain of long-value pages), the row number (1 byte) and
// page (3 bytes) of the first long value, and 4 unused bytes.
constexpr std::size_t kPageOffset = 5;
constexpr char kBeyondTheFile[] = {'\xff', '\xff', '\x7f'};

void DamageLongValue(const std::string& file, std::size_t storedBytes)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::string length(4, '\0');
    for (int i = 0; i < 4; ++i)
        length[static_cast<std::size_t>(i)] = static_cast<char>((storedBytes >> (8 * i)) & 0xFF);
    std::size_t at = bytes.find(length);
    if (at == std::string::npos || bytes.find(length, at + 1) != std::string::npos)
        throw std::runtime_error(file + ": not exactly one long value of " + std::to_string(storedBytes) +
                                 " bytes");
    bytes.replace(at + kPageOffset, sizeof kBeyondTheFile, kBeyondTheFile, sizeof kBeyondTheFile);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace qmtest
