// The empty database must be the one the Jet engine itself writes.  The
// reference is an engine-made file (ADOX Catalog.Create); the writer reproduces
// it page for page.  The only bytes allowed to differ are fields the engine
// leaves holding stale memory and that no reader interprets:
//   - the "fixed offset" of a variable-length column descriptor (bytes 21-22):
//     only fixed columns have one; the engine leaves garbage, we write 0;
//   - the order byte of an unused column slot in a real-index definition: the
//     slot's column is FFFF, the engine leaves garbage in the order byte;
//   - the unknown 4 bytes at offset 42 of a real-index definition.
// Everything else - header and its mask, creation date, password area, global
// map, the four system TDEFs, the 31 usage maps, index pages and the catalogue
// and permission rows - must be byte-identical.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "jet/write/DatabaseWriter.h"
#include "jet/write_test_support.h"

namespace {

using jetwritetest::Quote;
using jetwritetest::Shell;

constexpr std::size_t kPage = 4096;

std::uint16_t U16(const std::string& b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}
std::uint32_t U32(const std::string& b, std::size_t at)
{
    return U16(b, at) | (std::uint32_t(U16(b, at + 2)) << 16);
}

// Offsets (within one single-page TDEF) of the bytes the engine leaves undefined.
std::set<std::size_t> UndefinedTdefBytes(const std::string& page)
{
    std::set<std::size_t> out;
    const std::uint16_t numCols = U16(page, 45);
    const std::uint32_t numLidx = U32(page, 47);
    const std::uint32_t numRidx = U32(page, 51);
    std::size_t at = 63 + 12 * numRidx;
    for (std::uint16_t c = 0; c < numCols; ++c, at += 25) {
        const bool fixed = (static_cast<unsigned char>(page[at + 15]) & 0x01) != 0;
        if (!fixed)
            out.insert({at + 21, at + 22});
    }
    for (std::uint16_t c = 0; c < numCols; ++c)
        at += 2 + U16(page, at);
    for (std::uint32_t r = 0; r < numRidx; ++r, at += 52) {
        for (std::size_t slot = 0; slot < 10; ++slot)
            if (U16(page, at + 4 + 3 * slot) == 0xFFFF)
                out.insert(at + 4 + 3 * slot + 2);
        for (std::size_t k = 42; k < 46; ++k)
            out.insert(at + k);
    }
    (void)numLidx;
    return out;
}

TEST(WriteEmptyDatabase, MatchesTheEngineMadeFilePageByPage)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("empty.mdb");
    ASSERT_NO_THROW(jet::write::CreateDatabase(path));

    const std::string ours = qmtest::ReadFile(path);
    const std::string engine = qmtest::ReadFile(qmtest::Fixture("jackcess__adox_jet4.mdb"));
    ASSERT_EQ(engine.size(), 16 * kPage);
    ASSERT_EQ(ours.size(), engine.size());
    for (std::size_t p = 0; p < engine.size() / kPage; ++p) {
        const std::string a = ours.substr(p * kPage, kPage);
        const std::string b = engine.substr(p * kPage, kPage);
        const bool isTdef = b[0] == 0x02;
        const std::set<std::size_t> allowed = isTdef ? UndefinedTdefBytes(b) : std::set<std::size_t>{};
        for (std::size_t i = 0; i < kPage; ++i) {
            if (a[i] == b[i])
                continue;
            EXPECT_TRUE(allowed.count(i)) << "page " << p << " byte 0x" << std::hex << i << ": engine 0x"
                                          << int(static_cast<unsigned char>(b[i])) << ", ours 0x"
                                          << int(static_cast<unsigned char>(a[i]));
        }
    }
}

TEST(WriteEmptyDatabase, IndependentReaderSeesTheSystemTables)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("empty.mdb");
    ASSERT_NO_THROW(jet::write::CreateDatabase(path));
    EXPECT_EQ(Shell("mdb-ver " + Quote(path)), "JET4\n");
    EXPECT_EQ(Shell("mdb-tables -S -1 " + Quote(path)),
              "MSysObjects\nMSysACEs\nMSysQueries\nMSysRelationships\n");
    EXPECT_EQ(Shell("mdb-tables -1 " + Quote(path)), "");
}

TEST(WriteEmptyDatabase, RefusesAPathThatCannotBeCreated)
{
    const auto e = jetwritetest::Thrown([] { jet::write::CreateDatabase("/nonexistent-folder/x.mdb"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Kind(), jet::ErrorKind::Fault);
    EXPECT_NE(std::string(e->what()).find("/nonexistent-folder/x.mdb"), std::string::npos);
}

TEST(WriteEmptyDatabase, ReportsAFullDisk)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const auto e = jetwritetest::Thrown([] { jet::write::CreateDatabase("/dev/full"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Kind(), jet::ErrorKind::Fault);
    EXPECT_NE(std::string(e->what()).find("No space left"), std::string::npos) << e->what();
}

}  // namespace
