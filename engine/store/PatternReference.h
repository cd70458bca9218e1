#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace tonvaro {

// What a pattern argument names: a stored pattern by the code the screen
// shows for it (factory "A00".."D99", bank × 4096 + index; user
// "U00".."U255", the slot), or else a pattern property list by its path.
struct PatternReference {
    std::variant<int32_t, std::filesystem::path> target;

    static PatternReference parse(std::string_view text);

    // A user code whose slot holds no saved pattern.
    bool isEmptyUserSlot() const;

    // The bank letter and the index as the screen writes them: "A00" for the
    // first factory pattern, "U07" for user slot 7, "U123" for slot 123.
    static std::string codeName(int32_t code);
};

}  // namespace tonvaro
