#pragma once

#include <filesystem>
#include <string>

#include "platform/plist/Value.h"

namespace tonvaro::plist {

// The value as an XML property list. None has no stored form: a None value
// gives an empty text, and None entries of dictionaries and arrays are left
// out.
std::string toXml(const Value& value);

// Writes the value as an XML property list with writeBytesAtomic().
bool writeFileAtomic(const std::filesystem::path& path, const Value& value, std::string* error = nullptr);

}  // namespace tonvaro::plist
