#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/plist/Budget.h"

namespace tonvaro::plist::detail {

// libplist 2.2 parses and frees nested containers recursively, builds a
// tree node for every value and expands shared objects of binary lists into
// copies, so a small hostile file can exhaust the stack, the memory or the
// time. These checks run on the raw bytes first and refuse what would go past
// the limits below (and the budget of Budget.h), in either format.
inline constexpr std::size_t kMaxNestingDepth = 512;
inline constexpr uint64_t kMaxValues = kMaxDocumentValues;
inline constexpr uint64_t kMaxBytes = kMaxDocumentBytes;

// The refusals, naming the limit.
std::string tooLarge();
std::string tooManyValues();

// Depth of nested <array> and <dict> elements, the count of elements (each
// value and each key is one), and no NUL byte. Sets `error` and returns false
// when a limit is passed or a NUL byte is found; anything else is left for
// the parser to judge.
bool checkXmlStructure(std::span<const uint8_t> bytes, std::string& error);

// Walks the object graph of a binary list: refuses a malformed table, a cycle,
// nesting above the limit, more values than the limit once every shared
// object is counted as the copy libplist makes of it, or a string holding
// U+0000 (on which libplist aborts when it is a key).
bool checkBinaryStructure(std::span<const uint8_t> bytes, std::string& error);

}  // namespace tonvaro::plist::detail
