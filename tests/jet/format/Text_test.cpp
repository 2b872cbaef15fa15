// Stored text to UTF-8: what mdbtools gets wrong (characters outside the
// Basic Multilingual Plane, Jet 3 text in other code pages) and the
// compression scheme's mode switches, which no fixture holds.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "jet/format/Text.h"

namespace {

std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b)
        s.push_back(char(c));
    return s;
}

// UTF-16LE bytes of code units.
std::string Utf16(const std::u16string& units)
{
    std::string s;
    for (char16_t u : units) {
        s.push_back(char(u & 0xFF));
        s.push_back(char(u >> 8));
    }
    return s;
}

std::string Decode(jet::TextDecoder& d, const std::string& stored)
{
    std::string out = "stale";
    d.Decode(reinterpret_cast<const uint8_t*>(stored.data()), stored.size(), out);
    return out;
}

TEST(JetText, Jet4Text)
{
    jet::TextDecoder d(false, 1252);
    struct Case {
        const char* what;
        std::string stored;
        std::string utf8;
    } cases[] = {
        {"plain UTF-16LE", Bytes({'R', 0, 'o', 0, 'o', 0, 'm', 0}), "Room"},
        {"CR LF kept", Bytes({'a', 0, '\r', 0, '\n', 0, 'b', 0}), "a\r\nb"},
        {"Cyrillic", Bytes({0x1C, 0x04, 0x38, 0x04, 0x40, 0x04}), "\u041c\u0438\u0440"},
        {"surrogate pair: U+1F600", Bytes({0x3D, 0xD8, 0x00, 0xDE}), "\U0001F600"},
        {"lone surrogate", Bytes({0x3D, 0xD8, 'x', 0}), "\ufffdx"},
        {"odd trailing byte", Bytes({'a', 0, 'b'}), "a"},
        {"empty", "", ""},
        {"compressed", Bytes({0xFF, 0xFE, 'C', 'a', 'f', 0xE9}), "Caf\u00e9"},
        {"compressed, then UTF-16, then compressed again",
         Bytes({0xFF, 0xFE, 'a', 'b', 0x00, 0xA9, 0x03, 0x3D, 0xD8, 0x01, 0xDE, 0x00, 'c'}),
         "ab\u03a9\U0001F601c"},
        {"compressed, ends in UTF-16 mode", Bytes({0xFF, 0xFE, 'x', 0x00, 0x14, 0x20}), "x\u2014"},
        // Long values are converted in stretches of 256 units, eight ASCII units at a time.
        {"a pair across two stretches", Utf16(std::u16string(255, u'a') + u"\U0001F600\u00e9" + u"zzzzzz"),
         std::string(255, 'a') + "\U0001F600\u00e9zzzzzz"},
        {"a long ASCII value", Utf16(std::u16string(1000, u'q')), std::string(1000, 'q')},
        {"high surrogate last", Utf16(u"abcd\xD83D"), "abcd\ufffd"},
        {"low surrogate alone", Utf16(std::u16string(u"abcd\xDC00") + u"e"), "abcd\ufffde"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(d, c.stored), c.utf8) << c.what;
    for (std::size_t at = 0; at < 9; ++at) {
        std::u16string units = u"abcdefghijklmnopq";
        units[at] = u'\u00e9';
        std::string utf8 = "abcdefghijklmnopq";
        utf8.replace(at, 1, "\u00e9");
        EXPECT_EQ(Decode(d, Utf16(units)), utf8) << "a non-ASCII unit at " << at;
    }
}

// Windows-1252 as Windows converts it: the five bytes the code page leaves
// unassigned become the C1 controls of the same number, so no byte is lost.
TEST(JetText, Windows1252AsWindowsConvertsIt)
{
    jet::TextDecoder western(true, 1252);
    EXPECT_EQ(Decode(western, Bytes({'a', 0x81, 0x8D, 0x8F, 0x90, 0x9D, 'z'})),
              "a\u0081\u008d\u008f\u0090\u009dz");
}

TEST(JetText, Jet3TextUsesTheCodePage)
{
    jet::TextDecoder western(true, 1252);
    EXPECT_EQ(Decode(western, Bytes({0xA3, '5', 0x80})), "\u00a35\u20ac");  // £5€
    jet::TextDecoder chinese(true, 936, true);
    EXPECT_EQ(Decode(chinese, Bytes({'G', 0xB1, 0xE0, 0xC2, 0xEB})), "G\u7f16\u7801");
    // A forced code page wins over the column's.
    std::string out;
    std::string stored = Bytes({0xB1, 0xE0});
    chinese.Decode(reinterpret_cast<const uint8_t*>(stored.data()), stored.size(), out, 1252);
    EXPECT_EQ(out, "\u7f16");
    // A cut-off double-byte character does not stop the rest.
    EXPECT_EQ(Decode(chinese, Bytes({'a', 0xB1})), "a\ufffd");
}

}  // namespace
