#include "panel/ScreenText.h"

#include <cstring>

namespace tonvaro {
namespace {

bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// The number of bytes a UTF-8 character announces in its lead byte; 1 for a
// byte that cannot lead one, so that stray bytes are kept, not swallowed.
std::size_t announcedLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

}  // namespace

std::string_view wholeCharactersWithin(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t length = announcedLength(static_cast<unsigned char>(text[end]));
        std::size_t next = end + 1;
        while (next < text.size() && next < end + length && isContinuationByte(static_cast<unsigned char>(text[next])))
            ++next;
        // A character whose announced continuation bytes run out at the end
        // of the text is incomplete: it ends the text.
        if (next - end < length && next == text.size()) break;
        if (next > maxBytes) break;
        end = next;
    }
    return text.substr(0, end);
}

std::string textOfNameField(const char* field, std::size_t size) {
    const std::string_view raw(field, strnlen(field, size));
    return std::string(wholeCharactersWithin(raw, raw.size()));
}

}  // namespace tonvaro
