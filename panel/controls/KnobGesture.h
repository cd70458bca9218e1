#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/core/QBDSP.h"
#include "engine/core/QBParam.h"
#include "panel/ScreenPoint.h"
#include "panel/WidgetHost.h"

namespace tonvaro::knob {

// What both panels' knobs decide alike once a touch is in the knob's own
// space (centred on it): the hit, the drag's speed-sensitive step, the value
// sent, and the slice the knob edits in the slice editor instead of its
// parameter.

// Drag sensitivity, in positions per point; with SHIFT held.
inline constexpr float kDragFactor = 0.018f, kFineDragFactor = 0.001f;
inline constexpr float kHitRadius = 23.5f;

// A touch lands on the knob within its radius at `size`.
inline bool hits(ScreenPoint p, float size) { return std::hypot(p.x, p.y) <= kHitRadius * size; }

// The drag's offset from its anchor: the mean of the movement right and up,
// so that either turns the knob up.
inline float dragOffset(ScreenPoint p, ScreenPoint anchor) { return float(((p.x - anchor.x) + (p.y - anchor.y)) / 2); }

// A part parameter (number 1-63, of the current part unless locked) shows on
// the screen while the knob turns.
inline bool showsWhileTurned(int32_t parameter) { return isPartParameterNumber(parameter); }

// A knob bound to a parameter or to a learn code counts quick taps.
inline bool countsQuickTaps(int32_t parameter, int32_t midiLearnCode) { return parameter != 0 || midiLearnCode != 0; }

// SHIFT gives fine steps, except on an endless knob other than pitch.
float dragFactor(bool shiftHeld, bool endless, int32_t parameter);

// The next position of a speed-sensitive drag from `position`, for the drag
// offset times its factor: slow movements give fine changes, fast ones
// accelerate. `speed` and `previous` carry the drag's speed between moves.
inline float speedSensitivePosition(float position, float scaledOffset, float& speed, float& previous) {
    speed = (speed + (scaledOffset - previous)) * 0.5f;
    previous = scaledOffset;
    const float step = std::pow(std::fabs(speed), 1.3f) * 1.5f;
    return position + (speed < 0 ? -step : step);
}

// Pitch moves in semitones; SHIFT held at the anchor tunes finely.
float sentValue(int32_t parameter, float plain, bool shiftHeld);

// The slice (0..15) of the current part the knob at `address` edits instead
// of its parameter: its start, length or pitch in the slice editor.
std::optional<int> editedSlice(const WidgetHost& host, QBParam address);
// Writes the knob's position (start, length) or plain value (pitch) into the
// slice; the render thread reads the fields as it starts the slice.
void writeSlice(QBDSP& e, int slice, QBParam address, float position, float plain);
// Puts the slice back to its place in an even cut; gives what the knob shows.
float resetSlice(QBDSP& e, int slice, QBParam address);

// The knob's reset (second quick tap) of its parameter at `address`:
// `previous` keeps the engine's value for the third tap; the slice's or the
// parameter's default goes to `show(value, slice)`; a part parameter then
// shows on the screen.
template <class Show>
void resetToDefault(WidgetHost& host, QBDSP& e, QBParam address, double& previous, Show show) {
    previous = e.getParameter(address);
    if (const std::optional<int> slice = editedSlice(host, address)) {
        const float value = resetSlice(e, *slice, address);
        host.showCurrentSlice();
        show(value, true);
    } else {
        show(host.safeSetDefaultParameterValue(address), false);
    }
    if (address < kPatternParamBase) host.showParameter(address);
}

}  // namespace tonvaro::knob
