#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/plist/Budget.h"
#include "platform/plist/Value.h"

namespace tonvaro::plist {

// Reads an XML or a binary property list (told apart by the binary magic).
// Malformed, truncated or hostile input gives nullopt and, when `error` is
// given, a short reason. One budget holds for both formats (Budget.h): a
// document past it is refused before it is parsed, and the reason names the
// limit. Integers read as int64_t: 8-byte values are signed,
// as both formats store negative numbers. Unsigned values above INT64_MAX are
// not supported and read as their two's-complement bit pattern.
std::optional<Value> parse(std::span<const uint8_t> bytes, std::string* error = nullptr);

// The bytes of a regular file within the size limit above (a larger one is
// refused before it is read); the error names the file. For documents that
// are decoded before they are parsed.
std::optional<std::vector<uint8_t>> readFileBytes(const std::filesystem::path& path, std::string* error = nullptr);

// parse() of a whole file; the error names the file.
std::optional<Value> readFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace tonvaro::plist
