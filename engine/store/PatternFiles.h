#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/plist/Value.h"

namespace tonvaro {

// The stored patterns outside the store: the user pattern files
// "pat%.3d.plist" in the shared product folder, the bundle's initial pattern
// ("Init") and its factory banks ("PatternsA" to "PatternsD"). A missing user
// file stands for the initial pattern. Files are written whole and
// atomically; reading never changes or removes a file.
class PatternFiles {
public:
    PatternFiles() = delete;

    static constexpr int32_t kUserPatterns = 256;

    // The file of user pattern 0-255; none for any other number.
    static std::optional<std::filesystem::path> userPatternPath(int32_t pattern);
    // The pattern dictionary of a user file; none when the number is out of
    // range or the file is missing, unreadable or holds no dictionary (the
    // reason goes to `error` when given).
    static std::optional<plist::Dictionary> readUserPattern(int32_t pattern, std::string* error = nullptr);
    // The user file, or else the initial pattern, or else an empty pattern.
    static plist::Dictionary userPatternOrInitial(int32_t pattern, const std::optional<plist::Dictionary>& initial);
    // Replaces the user file atomically; on failure the old file stays.
    static bool writeUserPattern(int32_t pattern, const plist::Dictionary& dictionary, std::string* error = nullptr);
    // Removes the user file, so the slot reads as the initial pattern again.
    static bool deleteUserPattern(int32_t pattern);
    // The pool samples the user file names (its part keys "smp"), one per
    // part that holds one; none without a readable file.
    static std::vector<plist::Data> samplesNamedBy(int32_t pattern);

    // The bundle's initial pattern; none when the resource is missing or unreadable.
    static std::optional<plist::Dictionary> initialPattern();
    // The pattern array of factory bank 1-4; none when the resource is
    // missing, unreadable or the bank number is out of range.
    static std::optional<plist::Array> factoryBank(int32_t bank);
};

}  // namespace tonvaro
