/*
 * Merges in two passes over the keys. The first carries over each value of `changed` that differs
 * from `base`, recursing where dictionaries meet; the second erases the keys that `changed`
 * dropped.
 */
#include "platform/plist/Merge.h"

namespace tonvaro::plist {

namespace {

const Value* lookUp(const Dictionary& entries, const std::string& key) {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

}  // namespace

Dictionary mergeChanges(const Dictionary& base, const Dictionary& changed, Dictionary current) {
    for (const auto& [key, value] : changed) {
        const Value* before = lookUp(base, key);
        // With 1 in both `base` and `changed`, a 5 in `current` stays: this side did not touch the
        // key.
        if (before && *before == value) continue;
        auto now = current.find(key);
        bool bothDictionaries = value.isDictionary() && now != current.end() && now->second.isDictionary();
        // When both sides added a dictionary under a new key, it is merged against an empty base,
        // so the keys of both survive.
        if (bothDictionaries && (!before || before->isDictionary())) {
            static const Dictionary kNothing;
            const Dictionary& nestedBase = before ? *before->dictionary() : kNothing;
            now->second = mergeChanges(nestedBase, *value.dictionary(), std::move(*now->second.dictionary()));
        } else {
            current.insert_or_assign(key, value);
        }
    }
    for (const auto& [key, value] : base) {
        // A removal wins even if `current` holds a newer value for the key.
        if (!changed.contains(key)) current.erase(key);
    }
    return current;
}

}  // namespace tonvaro::plist
