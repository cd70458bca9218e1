/*
 * Builds a parameter's display line, its name followed by a value whose format valueText picks
 * from the row's kind, number and range; the first matching test wins.
 */
#include "panel/ParameterText.h"

#include <cstdio>

#include "engine/core/QBParameters.h"

namespace tonvaro {
namespace {

constexpr int kPanRow = 6;

std::string formatted(const char* format, auto value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string valueText(const one_parameter& row, float value) {
    if (row.kind == kInteger && row.min == 0 && row.max == 1) return value == 0 ? ": Off" : ": On";
    if (row.number == kPanRow) {
        // The cast truncates toward zero: -0.5 gives "L 32", and a value less than 1/64 from zero
        // reads Center.
        const int n = int(value * 64);
        if (n < 0) return formatted(": L %d", -n);
        if (n > 0) return formatted(": R %d", n);
        return ": Center";
    }
    // The factor stays just under 128, so 1.0 shows 127, not 128.
    if (row.kind == kFloat && row.min == 0 && row.max == 1) return formatted(": %d", int(value * 127.9999f));
    if (row.min < 0 && row.max > 0) return formatted(value > 0 ? ": +%.2f" : ": %.2f", double(value));
    return formatted(": %.2f", double(value));
}

}  // namespace

std::string parameterText(const one_parameter& row, float value) { return std::string(row.name) + valueText(row, value); }

}  // namespace tonvaro
