/*
 * Turns a pattern file name into its number by checking both ends of the name and then the digits
 * between them.
 */
#include "app/UserPatternFileName.h"

#include <algorithm>
#include <cctype>

namespace tonvaro {

namespace {

constexpr std::string_view kPrefix = "pat";
constexpr std::string_view kExtension = ".plist";
constexpr std::size_t kMaxDigits = 9;  // keeps the number within int32_t

}  // namespace

std::optional<int32_t> userPatternNumberOfFileName(std::string_view name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kExtension)) return std::nullopt;
    // Keeps the unsigned subtraction below from wrapping. "pat007.plist" leaves 12 - 3 - 6 = 3
    // digits; "pat.plist" leaves none and is refused.
    if (name.size() < kPrefix.size() + kExtension.size()) return std::nullopt;
    const std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kExtension.size());
    if (digits.empty() || digits.size() > kMaxDigits) return std::nullopt;
    if (!std::ranges::all_of(digits, [](unsigned char c) { return std::isdigit(c) != 0; })) return std::nullopt;
    int32_t number = 0;
    for (char digit : digits) number = number * 10 + (digit - '0');
    return number;
}

}  // namespace tonvaro
