// Text values encoded straight from UTF-8 against the same text taken through
// UTF-16: the shortcut must give the bytes the UTF-16 path gives, or leave
// the text to it.

#include <gtest/gtest.h>

#include <string>

#include "jet/format/TextEncode.h"

namespace {

using namespace jet;

// `count` copies of `piece`.
std::string Repeat(const std::string& piece, std::size_t count)
{
    std::string s;
    for (std::size_t i = 0; i < count; ++i)
        s += piece;
    return s;
}

TEST(TextEncode, TheUtf8ShortcutGivesTheBytesOfTheUtf16Path)
{
    struct Case {
        std::string utf8;
        bool shortcut;  // with compression allowed: taken, or left to the UTF-16 path
    } cases[] = {
        {"", false},  // too short to compress
        {"a", false},
        {"ab", false},
        {"abc", true},
        {"\xC3\xA9\xC3\xA9", false},  // two characters in four bytes
        {"\xC3\xA9\xC3\xA9\xC3\xA9", true},
        {"abcdefg", true},  // around the eight-byte step
        {"abcdefgh", true},
        {"abcdefghi", true},
        {"abcdefg\xC3\xA9", true},  // the step's last byte starts a character
        {"abcdefgh\xC3\xA9z", true},
        {"caf\xC3\xA9", true},
        {"M\xC3\xBCller's", true},
        {"\x01\x7F\xC2\x80\xC2\xBF\xC3\x80\xC3\xBF", true},  // U+0001, U+007F, U+0080, U+00BF, U+00C0, U+00FF
        {"Ma\xC4\x80tre", false},                            // U+0100
        {"5 \xE2\x82\xAC each", false},                      // the euro sign
        {"grin \xF0\x9F\x98\x80", false},                    // outside the Basic Multilingual Plane
        {std::string("ab\0cd", 5), false},                   // U+0000
        {std::string("abcdefgh\0", 9), false},
        {"abc\xC3", false},  // cut short
        {"abc\xC3"
         "d",
         false},                 // not followed by a continuation byte
        {"abc\xC1\x81", false},  // overlong "A"
        {"abc\xC0\x80", false},  // overlong U+0000
        {"abc\x80xyz", false},   // a lone continuation byte
        {"\xEF\xBB\xBF"
         "abc",
         false},  // U+FEFF
        {Repeat("Long text past a page. ", 300), true},
        {Repeat("Long text past a page, caf\xC3\xA9. ", 300), true},
        {Repeat("x", 4999) + "\xE2\x82\xAC", false},
    };
    for (const Case& c : cases) {
        for (bool compress : {true, false}) {
            SCOPED_TRACE(testing::Message() << '"' << c.utf8.substr(0, 40) << "\" compression "
                                            << (compress ? "allowed" : "not allowed"));
            Bytes general;
            EncodeTextValue(Utf8ToUtf16(c.utf8), compress, general);
            Bytes fast = "stale bytes from the row before";
            const bool taken = EncodeCompressedTextValue(c.utf8, compress, fast);
            EXPECT_EQ(taken, c.shortcut && compress);
            if (taken) {
                EXPECT_EQ(fast, general);
            }
        }
    }
}

TEST(TextEncode, AReusedBufferHoldsOnlyTheNewValue)
{
    // Each value is written over the one before it, as a row's cells are.
    const std::string texts[] = {"A much longer text than the next",
                                 "short",
                                 "\xE2\x82\xAC"
                                 "2",
                                 "ab",
                                 "",
                                 "caf\xC3\xA9 au lait",
                                 "abc"};
    Bytes reused = "stale";
    for (const std::string& text : texts) {
        for (bool compress : {true, false}) {
            SCOPED_TRACE(testing::Message() << '"' << text << "\" compression " << compress);
            Bytes fresh;
            EncodeTextValue(Utf8ToUtf16(text), compress, fresh);
            EncodeTextValue(Utf8ToUtf16(text), compress, reused);
            EXPECT_EQ(reused, fresh);
            if (EncodeCompressedTextValue(text, compress, reused)) {
                EXPECT_EQ(reused, fresh);
            }
        }
    }
}

}  // namespace
