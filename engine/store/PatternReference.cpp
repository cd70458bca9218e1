#include "engine/store/PatternReference.h"

#include <cctype>
#include <cstdio>
#include <optional>

#include "engine/store/PatternFiles.h"
#include "engine/store/TAVPresetManager.h"

namespace tonvaro {

namespace {

constexpr int32_t kBankStride = TAVPresetManager::kBankStride;

// The code a name of a letter and two or three digits stands for, before
// checking that it is written exactly as codeName writes it.
std::optional<int32_t> candidateCode(std::string_view text) {
    if (text.size() < 3 || text.size() > 4) return std::nullopt;
    int32_t index = 0;
    for (char c : text.substr(1)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        index = index * 10 + (c - '0');
    }
    if (text[0] == 'U') return index < TAVPresetManager::kUserPatterns ? std::optional(index) : std::nullopt;
    if (text[0] < 'A' || text[0] > 'D' || index >= TAVPresetManager::kFactoryPatterns) return std::nullopt;
    return (text[0] - 'A' + 1) * kBankStride + index;
}

}  // namespace

PatternReference PatternReference::parse(std::string_view text) {
    // One spelling per code ("U07", not "U007"), so a name is never read two ways.
    if (auto code = candidateCode(text); code && codeName(*code) == text) return {*code};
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
    const int32_t bank = code / kBankStride;
    char name[16];
    std::snprintf(name, sizeof name, "%c%02d", bank == 0 ? 'U' : char('A' + bank - 1), int(code % kBankStride));
    return name;
}

}  // namespace tonvaro
