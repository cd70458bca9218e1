#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/plist/Value.h"

namespace tonvaro {

// One typed, keyed value of a stored pattern. The setters fill every value
// field at once, so readers of parameter values can use floatValue whatever
// the kind. Strings and data are shared, never changed in place: copying an
// item (or a whole preset) allocates nothing.
struct TAVItem {
    enum Kind : int32_t { kFloat = 0, kInteger = 1, kString = 2, kData = 3, kNumber = 4 };
    // A key holds at most 7 characters and its terminator.
    static constexpr std::size_t kMaxKeyLength = 7;

    int32_t type = kFloat;
    int64_t intValue = 0;
    float floatValue = 0;
    std::shared_ptr<const std::string> stringValue;
    std::shared_ptr<const plist::Data> dataValue;
    char key[kMaxKeyLength + 1] = {};

    std::string_view keyView() const { return key; }

    // Keys that fit the field: at most 7 bytes and no NUL inside.
    static bool isValidKey(std::string_view key) {
        return key.size() <= kMaxKeyLength && key.find('\0') == std::string_view::npos;
    }
};

}  // namespace tonvaro
