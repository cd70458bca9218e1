#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tonvaro::crypto {

// Base64 with the standard alphabet and "=" padding, on one line.
std::string base64Encode(std::span<const uint8_t> bytes);

// The bytes of a Base64 text, or nullopt (and, when `error` is given, a short
// reason) for a character outside the alphabet, misplaced or missing padding
// or a truncated group. Spaces and line breaks between characters are skipped.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text, std::string* error = nullptr);

}  // namespace tonvaro::crypto
