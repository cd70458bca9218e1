#include "panel/controls/TouchPadKeyboard.h"

#include <algorithm>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "panel/KeyboardBase.h"

namespace tonvaro {

namespace {

constexpr int32_t kOctavesScale = 35;
constexpr int32_t kSemitones = 12;
constexpr int32_t kDegreeRows = 16;

// Scales 18 to 21 repeat over two octaves: their period is found on the
// second note of the chord table.
bool spansTwoOctaves(int32_t scale) { return scale >= 18 && scale <= 21; }

// The scale's degree count per period, from the chord table: the first pad
// whose chord reaches the scale's first note one period up; 0 when none does.
int32_t degreesPerPeriod(const int16_t (&table)[6][16][4], int32_t scale) {
    const int32_t f = spansTwoOctaves(scale) ? 1 : 0;
    const int32_t target = table[0][0][0] + (f ? 2 * kSemitones : kSemitones);
    for (int32_t k = 1; k < kDegreeRows; ++k)
        if (table[1][k][f] == target) return k;
    return 0;
}

}  // namespace

int32_t noteForTouchPosition(const QBDSP& e, double x) {
    x = std::clamp(x, 0.0, 1.0);
    const KeyboardBase keyboard = keyboardBase(e);
    const auto octaves = int32_t(e.getParameter(kScaleOctaveRange));
    const int32_t scale = std::clamp(int32_t(e.getParameter(kPatternScale)), 0, kOctavesScale);
    int32_t note = 0;
    if (scale == kOctavesScale) {
        note = keyboard.base + keyboard.octaveStep * int32_t((float(octaves) + 0.99f) * float(x));
    } else {
        const auto& table = e.padChordScales[scale];
        const int32_t period = degreesPerPeriod(table, scale);
        const auto n = int32_t(float(x) * float(octaves * period + 1) * 0.99f);
        if (period > 0)
            note = keyboard.base + table[0][n % period][0] + kSemitones * (n / period);
        else
            note = keyboard.base + table[0][std::min(n, kDegreeRows - 1)][0];
    }
    return std::clamp(note, 0, 127);
}

}  // namespace tonvaro
