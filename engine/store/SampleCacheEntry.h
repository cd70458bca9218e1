#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/plist/Value.h"

namespace tonvaro {

// One entry of the sample pool's catalogue, stored as
// {"file": base name of the pool file, "ref": references from stored patterns
// and part presets, "ROM": 1 for factory content}.
struct SampleCacheEntry {
    // The pool file's base name; empty when the stored name could lead out of
    // the pool folder or onto the catalogue itself, so that no read or
    // deletion ever follows it.
    std::optional<std::string> file;
    int64_t ref = 0;       // a missing or non-integer "ref" counts as 0
    bool factory = false;  // "ROM" present: never deleted, "ref" never changed

    // Null for a value that is no dictionary.
    static std::optional<SampleCacheEntry> from(const plist::Value& value);
    plist::Value toValue() const;

    // A base name that stays inside the pool folder once ".plist" is added:
    // one path component, not hidden (temporary files begin with "."), and
    // not the catalogue's own name.
    static bool isSafeFileBase(std::string_view base);
};

}  // namespace tonvaro
