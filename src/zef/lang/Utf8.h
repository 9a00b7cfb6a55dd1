#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace folivex::zef::lang {

// Decodes one UTF-8 sequence at text[i]; returns the code point (U+FFFD for a malformed,
// overlong or surrogate sequence) and advances i past what it consumed.
char32_t nextCodePoint(std::string_view text, std::size_t& i);

// Appends the UTF-8 bytes of one code point.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace folivex::zef::lang
