// The version text and the dialog's name filters.
#include "app/FileDialogs.h"
#include "app/VersionText.h"

#include <gtest/gtest.h>

namespace {

// The minor number is padded to two digits, and wider ones are kept whole. VersionTextOf uses only
// the first two dot-separated parts, and a lone major number gets minor 00.
TEST(VersionText, MinorNumberHasAtLeastTwoDigits)
{
    EXPECT_EQ(VersionText(1, 3), "Version 1.03");
    EXPECT_EQ(VersionText(1, 0), "Version 1.00");
    EXPECT_EQ(VersionText(1, 10), "Version 1.10");
    EXPECT_EQ(VersionText(1, 123), "Version 1.123");
    EXPECT_EQ(VersionText(12, 5), "Version 12.05");
    EXPECT_EQ(VersionTextOf("1.3.0.0"), "Version 1.03");
    EXPECT_EQ(VersionTextOf("2.11.7.9"), "Version 2.11");  // release and build are not shown
    EXPECT_EQ(VersionTextOf("3"), "Version 3.00");
    EXPECT_EQ(ProgramVersionText(), "Version 1.03");
}

// Each "label|patterns" pair becomes one Qt name filter. A "*.*" pattern becomes "*". A label
// without parentheses gets the patterns appended, and its ";" separators become spaces. An empty
// string yields no filters.
TEST(FileDialogFilters, PairsBecomeQtNameFilters)
{
    const QStringList filters = QtNameFilters(
        QStringLiteral("Harrow Maps (*.mdb)|*.mdb|Tessel Maps (*.dbm)|*.dbm|All files (*.*)|*.*"));
    ASSERT_EQ(filters.size(), 3);
    EXPECT_EQ(filters[0].toStdString(), "Harrow Maps (*.mdb)");
    EXPECT_EQ(filters[1].toStdString(), "Tessel Maps (*.dbm)");
    EXPECT_EQ(filters[2].toStdString(), "All files (*)");
    EXPECT_EQ(QtNameFilters(QStringLiteral("Maps|*.mdb;*.dbm")).value(0).toStdString(), "Maps (*.mdb *.dbm)");
    EXPECT_TRUE(QtNameFilters(QString()).isEmpty());
}

}  // namespace
