#pragma once
// Text conversions: UTF-8 (our strings) to UTF-16LE (Jet 4 text), and the
// Jet 4 "Unicode compression" form.

#include <string>
#include <string_view>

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
// The same into `out` (replacing what it held, keeping its room).
void EncodeUtf16(const std::u16string& text, Bytes& out);

// The compressed form (FF FE + one byte per character) when Access would use
// it: more than 2 characters, all in U+0001..U+00FF.  Otherwise the plain form.
// Into `out` (replacing what it held, keeping its room).
void EncodeTextValue(const std::u16string& text, bool compressionAllowed, Bytes& out);

// The same straight from UTF-8, without the UTF-16 between, for the text
// most values hold: compressed, all in U+0001..U+00FF (plain ASCII, or two
// bytes C2/C3 xx a character).  False for any other text, which the UTF-16
// form encodes (`out` holds nothing of use then).
bool EncodeCompressedTextValue(std::string_view utf8, bool compressionAllowed, Bytes& out);

}  // namespace jet
