#pragma once
// Text in the runtime is UTF-16, as in the interfaces the library was written
// against: lengths, caret positions and surrogate pairs behave the same way.
// UTF-8 appears only at the edges (file names, fonts, X11), through the two
// conversions below.

#include <string>
#include <string_view>

namespace rtl {

using String = std::u16string;
using Char = char16_t;

// Invalid UTF-8 sequences become U+FFFD; never throws.
String UTF8ToString(std::string_view utf8);
// Unpaired surrogates become U+FFFD; never throws.
std::string UTF8Encode(std::u16string_view s);

// Shorthand for literals in code and tests: u"text" works too.
inline String S(std::string_view utf8) { return UTF8ToString(utf8); }

}  // namespace rtl
