#include "engine/store/SampleCacheEntry.h"

namespace tonvaro {

namespace {

// Longer names than any file system takes would only fail later, less clearly.
constexpr size_t kMaxFileBaseLength = 200;

}  // namespace

std::optional<SampleCacheEntry> SampleCacheEntry::from(const plist::Value& value) {
    const plist::Dictionary* fields = value.dictionary();
    if (!fields) return std::nullopt;
    SampleCacheEntry entry;
    if (const plist::Value* file = value.find("file"); file && file->string() && isSafeFileBase(*file->string())) {
        entry.file = *file->string();
    }
    if (const plist::Value* ref = value.find("ref")) entry.ref = ref->integer().value_or(0);
    entry.factory = value.find("ROM") != nullptr;
    return entry;
}

plist::Value SampleCacheEntry::toValue() const {
    plist::Dictionary fields;
    if (file) fields["file"] = *file;
    fields["ref"] = ref;
    if (factory) fields["ROM"] = 1;
    return fields;
}

bool SampleCacheEntry::isSafeFileBase(std::string_view base) {
    return !base.empty() && base.size() <= kMaxFileBaseLength && base.front() != '.' &&
           base.find('/') == std::string_view::npos && base.find('\0') == std::string_view::npos && base != "cat";
}

}  // namespace tonvaro
