#include "engine/store/PartLabel.h"

#include <algorithm>
#include <cstring>

#include "engine/store/Utf8Prefix.h"

namespace tonvaro {

std::string labelText(const LabelField& field) { return std::string(field, strnlen(field, sizeof field)); }

void setLabel(LabelField& field, std::string_view text, std::size_t maxBytes) {
    // Text after a NUL could not be read back from the field.
    text = text.substr(0, text.find('\0'));
    const std::string_view kept = utf8PrefixBytes(text, std::min(maxBytes, sizeof field - 1));
    std::memset(field, 0, sizeof field);
    std::memcpy(field, kept.data(), kept.size());
}

}  // namespace tonvaro
