#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace tonvaro {

// Texts for the screen's lines and list rows. Names on the screen come from
// patterns, songs, samples and part labels and may hold characters of any
// script: these helpers never cut a UTF-8 character in two, because a label
// with half a character draws as garbage or not at all.

// printf-style formatting into a string of whatever length the result needs.
template <typename... Args>
std::string screenText(const char* pattern, Args... args) {
    const int length = std::snprintf(nullptr, 0, pattern, args...);
    if (length <= 0) return {};
    std::string text(std::size_t(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, args...);
    text.resize(std::size_t(length));
    return text;
}

// The text of a fixed-size, zero-terminated name field (a part label): up to
// the first zero byte or the field's end, without a character left incomplete
// at its end by a writer that cut bytes rather than characters.
std::string textOfNameField(const char* field, std::size_t size);

// The whole characters at the start of `text` that fit `maxBytes` bytes.
std::string_view wholeCharactersWithin(std::string_view text, std::size_t maxBytes);

}  // namespace tonvaro
