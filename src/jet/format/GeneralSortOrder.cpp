// One text value becomes (characters past the 255th dropped, then trailing
// spaces):
//   primary part     the primary bytes of each character
//   01
//   extra part       per character with a primary: 02, or its extra (diacritic)
//                    bytes; a "modifier" character adds to the last extra byte;
//                    trailing 00..02 bytes removed; left out when empty
//   01 01            when there are kana/width flags or unprintable characters
//   flags part       the kana/width flags (02/03) of "Z" characters, trailing 03
//                    dropped, packed three to a byte under 0x80 (2 bits each),
//                    then FF 02 80 FF 80, then FF if unprintables follow
//   01 + unprintable part  per unprintable character: BE16 (0x8000 | 7 + 4 x n),
//                    06, its code; n = the position it would have in the extra
//                    part, plus one for every sharp s before it (below)
// Character classes come from two tables: Appendix A of the format guide for
// U+0000..U+00FF, and the measured table in GeneralSortExtCodes.inc above it.
// Surrogate code units (the halves of a character outside the Basic
// Multilingual Plane) are in neither: each unit, paired or not, has two
// primary bytes computed from the unit and the extra byte 3F.  The rule is
// the Jackcess project's (4.0.7, "surrogate pairs in text indexes"), derived
// from the keys Access 2010 wrote for emoticons U+1F600.. in its General sort
// order, where "a\U0001F600a" is 0E 02 B0 3F B6 FC 0E 02 01 02 3F 3F; Jackcess
// applies it to this older order as well, and so do we.

#include "jet/format/GeneralSortOrder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

namespace jet {
namespace {

constexpr std::size_t kMaxKeyCharacters = 255;
constexpr std::uint8_t kEndText = 0x01;
constexpr std::uint8_t kExtraFiller = 0x02;
constexpr std::uint8_t kUnprintableMarker = 0x06;
constexpr std::uint16_t kUnprintableFlag = 0x8000;
constexpr std::uint16_t kUnprintableFirst = 7;
constexpr std::uint16_t kUnprintableStep = 4;
constexpr std::uint8_t kFlagsStart = 0x80;
constexpr std::uint8_t kFlagOne = 0x02;
constexpr std::uint8_t kFlagTwo = 0x03;
constexpr std::uint8_t kFlagsSuffix[] = {0xFF, 0x02, 0x80, 0xFF, 0x80};
constexpr std::uint8_t kFlagsBeforeUnprintable = 0xFF;
constexpr char16_t kFirstSurrogate = 0xD800;
constexpr char16_t kFirstLowSurrogate = 0xDC00;
constexpr char16_t kLastSurrogate = 0xDFFF;
constexpr int kHighSurrogateOffset = 10238;
constexpr std::uint8_t kSurrogateExtra = 0x3F;

// Letters that sort as two.  U+00DF sharp s has the primary bytes of "ss",
// and Access also counts it as two characters in the offset of every
// unprintable character after it: "NuNuCa Nu\u00DF-Nougat-Creme" has its
// hyphens at 80 33 and 80 4B (positions 11 and 17), as Access-made German
// files show.  In the extra part it takes one place: in the Access-written
// key of U+0001..U+00FF (testUnicodeCompV2003.mdb) the fillers of U+00DE and
// U+00DF are 02 02 before the 0F of U+00E0.  So the two counts differ, and
// only the offsets of unprintables are widened.
// Open: the other letters that sort as two (U+00C6/E6, U+00DE/FE, U+0152/53,
// U+0132/33, the digraphs U+01C7..01CC, U+01F1..01F3) take one place in the
// extra part in that same key (U+00C6, U+00DE, U+00E6, U+00FE), but no
// stored key shows one before an unprintable character, so they keep one
// position there until a key of Access's says otherwise.  The ligatures
// U+FB00..FB06 are ignored characters in the measured table.
constexpr char16_t kSharpS = 0x00DF;

// One character's codes, decoded from a table line.
struct CharCode {
    char cls = 'X';  // S I U P Z X
    std::uint8_t primaryLen = 0, extraLen = 0, unprintable = 0, modifier = 0, flag = 0;
    std::array<std::uint8_t, 4> primary{};
    std::array<std::uint8_t, 2> extra{};
};

const char kLatin1Table[] =
#include "jet/format/GeneralSortLatin1Codes.inc"
    ;
const char kExtTable[] =
#include "jet/format/GeneralSortExtCodes.inc"
    ;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Hex text with its leading zero dropped ("E" = 0E, "4A51" = 4A 51).
template <std::size_t N>
std::uint8_t ParseBytes(std::string_view hex, std::array<std::uint8_t, N>& out)
{
    std::string padded(hex);
    if (padded.size() % 2)
        padded.insert(padded.begin(), '0');
    const std::size_t n = std::min(N, padded.size() / 2);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(HexDigit(padded[2 * i]) * 16 + HexDigit(padded[2 * i + 1]));
    return static_cast<std::uint8_t>(n);
}

CharCode ParseLine(std::string_view line)
{
    CharCode c;
    if (line.empty())
        return c;
    c.cls = line[0];
    std::string_view rest = line.substr(1);
    std::array<std::string_view, 3> parts{};
    std::size_t count = 0;
    while (count < parts.size()) {
        const std::size_t comma = rest.find(',');
        parts[count++] = rest.substr(0, comma);
        if (comma == std::string_view::npos)
            break;
        rest = rest.substr(comma + 1);
    }
    std::array<std::uint8_t, 1> one{};
    switch (c.cls) {
    case 'S':
        c.primaryLen = ParseBytes(parts[0], c.primary);
        break;
    case 'I':
        c.primaryLen = ParseBytes(parts[0], c.primary);
        c.extraLen = ParseBytes(parts[1], c.extra);
        break;
    case 'U':
        ParseBytes(parts[0], one);
        c.unprintable = one[0];
        break;
    case 'P':
        ParseBytes(parts[0], one);
        c.modifier = one[0];
        break;
    case 'Z':
        c.primaryLen = ParseBytes(parts[0], c.primary);
        c.extraLen = parts[1].empty() ? 0 : ParseBytes(parts[1], c.extra);
        c.flag = parts[2] == "1" ? kFlagOne : kFlagTwo;
        break;
    default:
        c.cls = 'X';
        break;
    }
    return c;
}

// The primary weight of a surrogate unit: a high surrogate's is the unit less
// a fixed offset; a low surrogate's offset depends on where the unit lies in
// its block of 1024, so that the low weight byte never is 00 or 01.
std::uint16_t SurrogateWeight(char16_t unit)
{
    if (unit < kFirstLowSurrogate)
        return static_cast<std::uint16_t>(unit - kHighSurrogateOffset);
    // Offsets of the runs within the block: the first 8 units, then runs of 254.
    constexpr int kRunEnds[] = {8, 8 + 254, 8 + 2 * 254, 8 + 3 * 254};
    constexpr int kRunOffsets[] = {9992, 9990, 9988, 9986, 9984};
    const int at = (unit - kFirstLowSurrogate) % 1024;
    std::size_t run = 0;
    while (run < std::size(kRunEnds) && at >= kRunEnds[run])
        ++run;
    return static_cast<std::uint16_t>(unit - kRunOffsets[run]);
}

CharCode SurrogateCode(char16_t unit)
{
    CharCode c;
    c.cls = 'I';
    const std::uint16_t weight = SurrogateWeight(unit);
    c.primaryLen = 2;
    c.primary[0] = static_cast<std::uint8_t>(weight >> 8);
    c.primary[1] = static_cast<std::uint8_t>(weight & 0xFF);
    c.extraLen = 1;
    c.extra[0] = kSurrogateExtra;
    return c;
}

// All 65 536 code units; the surrogates are computed, not read.
const std::vector<CharCode>& Codes()
{
    static const std::vector<CharCode> codes = [] {
        std::vector<CharCode> table(0x10000);
        auto load = [&](std::string_view text, std::uint32_t first) {
            std::uint32_t cp = first;
            std::size_t at = 0;
            while (at < text.size() && cp <= 0xFFFF) {
                if (cp >= kFirstSurrogate && cp <= kLastSurrogate) {
                    cp = kLastSurrogate + 1;
                    continue;
                }
                std::size_t end = text.find('\n', at);
                if (end == std::string_view::npos)
                    end = text.size();
                if (end > at)
                    table[cp++] = ParseLine(text.substr(at, end - at));
                at = end + 1;
            }
        };
        load(kLatin1Table, 0);
        load(kExtTable, 0x100);
        for (std::uint32_t unit = kFirstSurrogate; unit <= kLastSurrogate; ++unit)
            table[unit] = SurrogateCode(static_cast<char16_t>(unit));
        return table;
    }();
    return codes;
}

// The characters a key is made of: at most the first 255, less trailing spaces.
std::u16string_view KeyCharacters(const std::u16string& input)
{
    std::u16string_view text(input.data(), std::min(input.size(), kMaxKeyCharacters));
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return text;
}

// The key of a text whose characters all have primary bytes only: those
// bytes, then the end of the primary part (the other parts stay empty).
// False, with `out` as it was, for a text with any other character.
bool AppendSimpleKey(std::u16string_view text, const std::vector<CharCode>& codes, Bytes& out)
{
    constexpr std::size_t kMaxPrimary = std::tuple_size_v<decltype(CharCode::primary)>;
    const std::size_t start = out.size();
    out.resize(start + kMaxPrimary * text.size() + 1);
    char* at = out.data() + start;
    for (char16_t ch : text) {
        const CharCode& c = codes[ch];
        if (c.cls != 'S') {
            out.resize(start);
            return false;
        }
        std::memcpy(at, c.primary.data(), kMaxPrimary);  // the unused bytes are overwritten or cut
        at += c.primaryLen;
    }
    *at++ = static_cast<char>(kEndText);
    out.resize(static_cast<std::size_t>(at - out.data()));
    return true;
}

void AppendKeyByRule(std::u16string_view text, const std::vector<CharCode>& codes, Bytes& out);

}  // namespace

void AppendGeneralSortKey(const std::u16string& input, Bytes& out)
{
    const std::u16string_view text = KeyCharacters(input);
    const std::vector<CharCode>& codes = Codes();
    if (!AppendSimpleKey(text, codes, out))
        AppendKeyByRule(text, codes, out);
}

void AppendGeneralSortKeyByRule(const std::u16string& input, Bytes& out)
{
    AppendKeyByRule(KeyCharacters(input), Codes(), out);
}

namespace {

void AppendKeyByRule(std::u16string_view text, const std::vector<CharCode>& codes, Bytes& out)
{
    Bytes extra, unprintable, flags;
    bool haveExtra = false;
    std::size_t extraChars = 0;   // characters the extra part accounts for
    std::size_t extraPrefix = 0;  // a modifier written before any extra byte
    std::size_t position = 0;     // characters with primary bytes so far
    std::size_t sharpS = 0;       // U+00DF so far: one more place for a later unprintable
    for (char16_t ch : text) {
        const CharCode& c = codes[ch];
        const std::size_t here = position;
        if (c.primaryLen > 0) {
            out.append(reinterpret_cast<const char*>(c.primary.data()), c.primaryLen);
            ++position;
        }
        if (ch == kSharpS)
            ++sharpS;
        if (c.cls == 'S' || c.cls == 'X')
            continue;
        if (c.extraLen > 0 || c.modifier != 0) {
            haveExtra = true;
            if (extraChars < here) {
                extra.append(here - extraChars, static_cast<char>(kExtraFiller));
                extraChars = here;
            }
            if (c.extraLen > 0) {
                extra.append(reinterpret_cast<const char*>(c.extra.data()), c.extraLen);
                ++extraChars;
            } else if (!extra.empty()) {
                extra.back() = static_cast<char>(static_cast<std::uint8_t>(extra.back()) + c.modifier);
            } else {
                PutU8(extra, c.modifier);
                extraPrefix = 1;
            }
        }
        if (c.cls == 'U') {
            const std::size_t n =
                (haveExtra ? extra.size() + (here - extraChars) - extraPrefix : here) + sharpS;
            const auto offset =
                static_cast<std::uint16_t>(kUnprintableFlag | (kUnprintableFirst + kUnprintableStep * n));
            PutU8(unprintable, static_cast<std::uint8_t>(offset >> 8));
            PutU8(unprintable, static_cast<std::uint8_t>(offset & 0xFF));
            PutU8(unprintable, kUnprintableMarker);
            PutU8(unprintable, c.unprintable);
        }
        if (c.flag != 0)
            PutU8(flags, c.flag);
    }
    PutU8(out, kEndText);
    while (!extra.empty() && static_cast<std::uint8_t>(extra.back()) <= kExtraFiller)
        extra.pop_back();
    out += extra;
    if (!flags.empty() || !unprintable.empty()) {
        PutU8(out, kEndText);
        PutU8(out, kEndText);
        if (!flags.empty()) {
            while (!flags.empty() && static_cast<std::uint8_t>(flags.back()) == kFlagTwo)
                flags.pop_back();
            std::uint8_t packed = kFlagsStart;
            int used = 0;
            for (char f : flags) {
                packed =
                    static_cast<std::uint8_t>(packed | (static_cast<std::uint8_t>(f) << ((2 - used) * 2)));
                if (++used == 3) {
                    PutU8(out, packed);
                    packed = kFlagsStart;
                    used = 0;
                }
            }
            if (used > 0)
                PutU8(out, packed);
            out.append(reinterpret_cast<const char*>(kFlagsSuffix), sizeof kFlagsSuffix);
            if (!unprintable.empty())
                PutU8(out, kFlagsBeforeUnprintable);
        }
        if (!unprintable.empty()) {
            PutU8(out, kEndText);
            out += unprintable;
        }
    }
}

}  // namespace
}  // namespace jet
