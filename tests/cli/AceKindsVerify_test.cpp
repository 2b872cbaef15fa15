// Maps with the newer Access column kinds convert into both formats and pass
// --verify: no value of a Large Number, Date/Time Extended or calculated
// column is lost on the way.

#include "cli/CliRun.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace clitest;

namespace {

TEST(QuenmarkConvert, NewerAccessKindsConvertAndVerifyIntoBothFormats)
{
    for (const char* fixture : {"mdb-reader__bigint.accdb", "jackcess__extDateTestV2019.accdb",
                                "jackcess__calcFieldTestV2010.accdb"}) {
        SCOPED_TRACE(fixture);
        qmtest::TempDir dir;
        std::string map = dir.File("source.mdb");
        std::filesystem::copy_file(qmtest::Fixture(fixture), map);
        for (const char* dest : {"copy.dbm", "copy.mdb"}) {
            RunResult r = RunConvert("-q --verify " + Q(map) + " " + Q(dir.File(dest)));
            EXPECT_EQ(r.status, 0) << dest << ": " << r.output;
            EXPECT_NE(r.output.find("The maps match."), std::string::npos) << dest << ": " << r.output;
        }
    }
}

}  // namespace
