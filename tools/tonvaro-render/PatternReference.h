#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace tonvaro {

// What a pattern argument names: a stored pattern by its store code (factory
// "A01".."D99" is bank × 4096 + number - 1, user "U000".."U255" is the
// number), or else a pattern property list by its path.
struct PatternReference {
    std::variant<int32_t, std::filesystem::path> target;

    static PatternReference parse(std::string_view text);

    // A user code whose slot holds no saved pattern.
    bool isEmptyUserSlot() const;

    // "A01" for factory codes, "U007" for user codes.
    static std::string codeName(int32_t code);
};

}  // namespace tonvaro
