// Text keys of simple characters are made by a shortcut: for every text, the
// key must be the one the whole rule gives, whether the shortcut takes the
// text or leaves it to the rule.

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "jet/format/GeneralSortOrder.h"

namespace {

using namespace jet;

TEST(GeneralSortOrder, TheShortcutGivesTheKeysOfTheWholeRule)
{
    const std::u16string cases[] = {
        u"",
        u"Room",
        u"ROOM 12",
        u"room   ",                                  // trailing spaces are dropped
        u"   ",                                      // all of them
        u"a  b",                                     // inner spaces are not
        u"^~`",                                      // characters of two primary bytes
        u"O'Brien's",                                // unprintable: the apostrophe
        u"co-op",                                    // and the hyphen
        u"\x01\x1F",                                 // control characters
        u"caf\u00E9",                                // an extra (diacritic) byte
        u"M\u00FCller's",                            // both
        u"Stra\u00DFe",                              // sharp s
        u"Stra\u00DFe-Nord",                         // sharp s before an unprintable character
        u"\uFF21\u30A2",                             // width and kana flags
        u"Tavern \U0001F37A",                        // surrogate units
        u"\u00C6sir \u0152uvre",                     // letters that sort as two
        u"\uFB01le",                                 // an ignored ligature
        std::u16string(250, u'k') + u"abcde",        // 255 characters
        std::u16string(250, u'k') + u"abcdef",       // 256: the last is dropped
        std::u16string(250, u'k') + u"abcd  xyz",    // cut at 255, then its trailing spaces
        std::u16string(250, u'k') + u"abcde\u00E9",  // a character past 255 that would need the rule
        std::u16string(249, u'k') + u"\u00E9",       // the 250th needs it
        std::u16string(6000, u'p'),
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const std::u16string& text = cases[k];
        for (const Bytes& before : {Bytes(), Bytes("\x7F", 1)}) {  // a key's first column, or a later one
            SCOPED_TRACE(testing::Message() << "case " << k << ", after " << before.size() << " bytes");
            Bytes fast = before, rule = before;
            AppendGeneralSortKey(text, fast);
            AppendGeneralSortKeyByRule(text, rule);
            EXPECT_EQ(fast, rule);
        }
    }
}

}  // namespace
