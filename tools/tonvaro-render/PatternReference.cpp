#include "tools/tonvaro-render/PatternReference.h"

#include <cctype>
#include <cstdio>
#include <optional>

#include "engine/store/PatternFiles.h"
#include "engine/store/TAVPresetManager.h"

namespace tonvaro {

namespace {

// The number written with exactly `digits` decimal digits after the first character.
std::optional<int> digitsAfterLetter(std::string_view text, std::size_t digits) {
    if (text.size() != digits + 1) return std::nullopt;
    int value = 0;
    for (char c : text.substr(1)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<int32_t> factoryCode(std::string_view text) {
    if (text.empty() || text[0] < 'A' || text[0] > 'D') return std::nullopt;
    auto number = digitsAfterLetter(text, 2);
    if (!number || *number < 1) return std::nullopt;
    return (text[0] - 'A' + 1) * TAVPresetManager::kBankStride + (*number - 1);
}

std::optional<int32_t> userCode(std::string_view text) {
    if (text.empty() || text[0] != 'U') return std::nullopt;
    auto number = digitsAfterLetter(text, 3);
    if (!number || *number >= TAVPresetManager::kUserPatterns) return std::nullopt;
    return *number;
}

}  // namespace

PatternReference PatternReference::parse(std::string_view text) {
    if (auto code = factoryCode(text)) return {*code};
    if (auto code = userCode(text)) return {*code};
    return {std::filesystem::path(text)};
}

bool PatternReference::isEmptyUserSlot() const {
    const auto* code = std::get_if<int32_t>(&target);
    if (!code || *code < 0 || *code >= TAVPresetManager::kUserPatterns) return false;
    const auto path = PatternFiles::userPatternPath(*code);
    std::error_code ignored;
    return !path || !std::filesystem::exists(*path, ignored);
}

std::string PatternReference::codeName(int32_t code) {
    char name[16];
    if (code >= TAVPresetManager::kBankStride) {
        std::snprintf(name, sizeof name, "%c%02d", char('A' + code / TAVPresetManager::kBankStride - 1),
                      code % TAVPresetManager::kBankStride + 1);
    } else {
        std::snprintf(name, sizeof name, "U%03d", code);
    }
    return name;
}

}  // namespace tonvaro
