#include <algorithm>
#include <cmath>

#include "engine/core/AddressSpace.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBParameters.h"
#include "engine/render/QBATM.h"

namespace tonvaro {

// Playback walks the grid the owner plays: `bars` bars of `played` steps,
// step 0 of a bar following the last played step of the bar before and bar 0
// following the last bar.

namespace {

struct GridPosition {
    int32_t bar = 0;
    int32_t step = 0;
    bool operator==(const GridPosition&) const = default;
};

struct Grid {
    int32_t bars = 1;
    int32_t played = QBATM::kStepsPerBar;

    GridPosition next(GridPosition p) const {
        if (p.step + 1 < played) return {p.bar, p.step + 1};
        return {p.bar + 1 < bars ? p.bar + 1 : 0, p.step + 1 - played};
    }
    GridPosition previous(GridPosition p) const {
        if (p.step > 0) return {p.bar, p.step - 1};
        return {p.bar > 0 ? p.bar - 1 : bars - 1, played - 1};
    }
};

int32_t indexOf(GridPosition p) { return p.bar * QBATM::kStepsPerBar + p.step; }

// The last set step at or before `from`, or 0 when the track has none.
// Bounded: a position beyond the played steps (a part's last step lowered
// while it plays) never comes round again, so the search stops after one
// full round of the grid instead.
uint16_t lastSetStep(const uint16_t* steps, const Grid& grid, GridPosition from) {
    const int32_t probes = (grid.bars + 1) * QBATM::kStepsPerBar;
    GridPosition p = from;
    for (int32_t i = 0; i < probes; ++i) {
        const uint16_t step = steps[indexOf(p)];
        if (QBATM::isSet(step)) return step;
        p = grid.previous(p);
        if (p == from) break;
    }
    return 0;
}

float heldValueOf(const one_automation_track& track) {
    return std::isnan(track.heldValue) ? 0.0f : std::clamp(track.heldValue, 0.0f, 1.0f);
}

float valueAt(const one_automation_track& track, const Grid& grid, GridPosition p) {
    const uint16_t step = lastSetStep(track.steps, grid, p);
    return QBATM::isSet(step) ? QBATM::decodeStep(step) : heldValueOf(track);
}

bool isMasterEffectPad(int32_t address) { return address >= kMfxOn && address <= kMfxY; }

}  // namespace

int32_t QBATM::parameterAddress(int32_t code) const {
    if (songLevel) return code;
    const bool partNumber = (code & int32_t(kClassBits | kCommandBit)) == 0;
    const bool ownedByPart = partIndex >= 0 && partIndex < kParts;
    return partNumber && ownedByPart ? code | (partIndex << 6) : code;
}

void QBATM::applyValue(int32_t code, float value) {
    const one_parameter* row = parameterByNumber(QBParam(code));
    if (!row || !engine) return;
    const auto address = QBParam(parameterAddress(code));
    // Integer parameters take the nearest value: the 14 stored bits land
    // just below the value recorded, which truncation would lose.
    float plain = normalizedToPlain(*row, value);
    if (row->kind == kInteger) plain = std::round(plain);
    if (engine->getParameter(address) == plain) return;
    engine->setParameter(address, plain, 0);
    if (!isMasterEffectPad(int32_t(address))) engine->refreshUIParameter.write(int32_t(address));
}

void QBATM::playAutomationAtCursor(double cursor) {
    const Grid grid{gridBars(), gridStepsPerBar()};
    // A cursor before the start (or not a number) plays the first step; the
    // whole steps keep their low bits only, as the bars repeat.
    const double x = cursor > 0 && std::isfinite(cursor) ? cursor : 0.0;
    const double whole = std::floor(x);
    const double fraction = x - whole;
    const auto d = int32_t(std::fmod(whole, double(kMaxSteps)));
    const GridPosition here{(d / kStepsPerBar) % grid.bars, d % kStepsPerBar};
    const GridPosition next = grid.next(here);

    for (const auto& track : tracks) {
        if (track.parameterCode <= 0 || track.recording || track.bypassed) continue;
        const double from = valueAt(track, grid, here);
        const double to = valueAt(track, grid, next);
        const double value = from + (to - from) * fraction;
        applyValue(track.parameterCode, float(std::clamp(value, 0.0, 1.0)));
    }
}

}  // namespace tonvaro
