#pragma once
// Text conversions: UTF-8 (our strings) to UTF-16LE (Jet 4 text), and the
// Jet 4 "Unicode compression" form.

#include <string>

#include "jet/format/ByteString.h"

namespace jet {

// UTF-8 to UTF-16 code units; invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& utf8);
// The same into `out` (replacing what it held, keeping its room).
void Utf8ToUtf16(const std::string& utf8, std::u16string& out);
std::string Utf16ToUtf8(const std::u16string& text);

// UTF-16LE bytes of a UTF-8 string.
Bytes EncodeUtf16(const std::string& utf8);
Bytes EncodeUtf16(const std::u16string& text);

// The compressed form (FF FE + one byte per character) when Access would use
// it: more than 2 characters, all in U+0001..U+00FF.  Otherwise the plain form.
Bytes EncodeTextValue(const std::u16string& text, bool compressionAllowed);

}  // namespace jet
