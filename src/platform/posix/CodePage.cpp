/*
 * Decodes bytes of a numbered code page into UTF-8 through iconv, the converter named "CP" plus
 * the number (1252 gives "CP1252"); a name iconv does not know leaves the decoder invalid and
 * Decode adding nothing.
 */
#include "platform/CodePage.h"

#include <iconv.h>

namespace platform {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

CodePageDecoder::CodePageDecoder(std::uint16_t codePage) : codePage_(codePage)
{
    const std::string name = "CP" + std::to_string(codePage);
    iconv_t cd = ::iconv_open("UTF-8", name.c_str());
    converter_ = cd == kNoConverter ? nullptr : static_cast<void*>(cd);
}

CodePageDecoder::~CodePageDecoder()
{
    if (converter_ != nullptr)
        ::iconv_close(static_cast<iconv_t>(converter_));
}

bool CodePageDecoder::Valid() const
{
    return converter_ != nullptr;
}

void CodePageDecoder::Decode(const std::uint8_t* bytes, std::size_t size, std::string& out)
{
    if (converter_ == nullptr)
        return;
    iconv_t cd = static_cast<iconv_t>(converter_);
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::size_t start = out.size();
    // Room for up to four UTF-8 bytes per input byte plus four: 10 bytes reserve 44.
    out.resize(start + size * 4 + 4);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
    std::size_t inLeft = size;
    char* dst = out.data() + start;
    std::size_t outLeft = size * 4 + 4;
    while (inLeft > 0) {
        if (::iconv(cd, &in, &inLeft, &dst, &outLeft) != std::size_t(-1))
            break;
        // An unmappable or cut-off byte: write U+FFFD and go on.
        if (outLeft < 3)
            break;
        *dst++ = char(0xEF), *dst++ = char(0xBF), *dst++ = char(0xBD);
        outLeft -= 3;
        ++in;
        --inLeft;
    }
    // Cuts the spare room, leaving the decoded text after what out held before.
    out.resize(std::size_t(dst - out.data()));
}

}  // namespace platform
