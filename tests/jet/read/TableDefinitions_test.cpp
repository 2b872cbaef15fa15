// The reader's reading of a table definition (any file, each part checked
// against the bytes) and the exact one (a definition that ends where its
// length says) are one decoder: on a sound file they give the same
// definition, Memo/OLE map pairs included.

#include <gtest/gtest.h>

#include <string>

#include "jet/format/ByteString.h"
#include "jet/format/TableDef.h"
#include "jet/read/Database.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

namespace {

// The logical definition starting on `page`: its pages joined, the
// continuation pages' headers left out.  Plain (not encoded) files only.
jet::Bytes DefinitionBytes(const std::string& file, std::size_t pageSize, std::uint32_t page)
{
    jet::Bytes def;
    for (int n = 0; page != 0 && n < 64; ++n) {
        const jet::Bytes p = file.substr(std::size_t(page) * pageSize, pageSize);
        def += def.empty() ? p : p.substr(jet::kTdefContinuationHeader);
        page = jet::GetU32(p, jet::kTdefNextPage);
    }
    return def;
}

TEST(TableDefinitions, ReadTheSameExactlyAndFromAnyFile)
{
    std::size_t tables = 0, pairs = 0;
    for (const std::string& path : qmtest::FixtureFiles()) {
        SCOPED_TRACE(path);
        std::unique_ptr<jet::Database> db;
        try {
            db = jet::Database::Open(path);
        } catch (const jet::PasswordError&) {
            continue;
        }
        if (db->Encoded())
            continue;
        const jet::Format& format = db->Version() == 0 ? jet::kJet3 : jet::kJet4;
        const std::string file = qmtest::ReadFile(path);
        for (const std::string& name : db->TableNames()) {
            SCOPED_TRACE(name);
            const std::unique_ptr<jet::Table> table = db->OpenTable(name);
            const jet::TableDef& lenient = table->Definition();
            jet::TableDefDecoding how;
            how.format = &format;
            how.exactLength = true;
            jet::TableDef exact;
            ASSERT_NO_THROW(jet::DecodeTableDef(DefinitionBytes(file, format.pageSize, lenient.page),
                                                lenient.page, how, &exact));
            EXPECT_EQ(lenient.columns.size(), exact.columns.size());
            EXPECT_EQ(lenient.real.size(), exact.real.size());
            EXPECT_EQ(lenient.logical.size(), exact.logical.size());
            EXPECT_EQ(lenient.ownedRef, exact.ownedRef);
            EXPECT_EQ(lenient.freeRef, exact.freeRef);
            ASSERT_EQ(lenient.lvMaps.size(), exact.lvMaps.size());
            for (std::size_t i = 0; i < exact.lvMaps.size(); ++i) {
                EXPECT_EQ(lenient.lvMaps[i].column, exact.lvMaps[i].column);
                EXPECT_EQ(lenient.lvMaps[i].ownedRef, exact.lvMaps[i].ownedRef);
                EXPECT_EQ(lenient.lvMaps[i].freeRef, exact.lvMaps[i].freeRef);
            }
            ++tables;
            pairs += lenient.lvMaps.size();
        }
    }
    EXPECT_GT(tables, 20u);
    EXPECT_GT(pairs, 20u);
}

}  // namespace
