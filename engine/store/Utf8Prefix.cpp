/*
 * Shortens UTF-8 text to a byte or character limit, cutting only in front of a byte that starts a
 * character.
 */
#include "engine/store/Utf8Prefix.h"

namespace tonvaro {

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string_view utf8PrefixBytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // With "aé" (3 bytes) and a limit of 2, text[2] continues the é, so end drops to 1.
    std::size_t end = maxBytes;
    while (end > 0 && isContinuationByte(text[end])) --end;
    return text.substr(0, end);
}

std::string_view utf8PrefixCharacters(std::string_view text, std::size_t maxCharacters) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size(); ++end) {
        if (isContinuationByte(text[end])) continue;
        if (characters++ == maxCharacters) break;
    }
    return text.substr(0, end);
}

}  // namespace tonvaro
