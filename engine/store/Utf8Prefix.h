#pragma once

#include <cstddef>
#include <string_view>

namespace tonvaro {

// The longest start of a UTF-8 text that fits `maxBytes` bytes without
// cutting a character in two: a cut character would make the text invalid,
// and a property list holding invalid text cannot be read back.
std::string_view utf8PrefixBytes(std::string_view text, std::size_t maxBytes);
// The first `maxCharacters` characters of a UTF-8 text.
std::string_view utf8PrefixCharacters(std::string_view text, std::size_t maxCharacters);

}  // namespace tonvaro
