/*
 * Turns a held button into steps that come ever faster, and computes the value one step gives. A
 * caller resets the repeat with press and then calls frame once per frame; stepSize and stepped
 * keep no state.
 */
#include "app/ui/settings/SettingsStepper.h"

#include <algorithm>

#include "app/ui/settings/AppSettingRows.h"
#include "engine/core/GlobalParameterAddresses.h"

namespace tonvaro {

void SettingsStepper::press() {
    count_ = 0;
    max_ = 11;
}

bool SettingsStepper::frame(bool held) {
    // The count falls even while the button is not held. A reload of 11 waits through 11 down to 2
    // and fires on 1, the 11th frame.
    const int before = count_--;
    if (!held || before >= 2) return false;
    count_ = max_;
    max_ = std::max(1, max_ - 1);
    return true;
}

float SettingsStepper::stepSize(int32_t number, bool up) {
    const float step = up ? 1.0f : -1.0f;
    if (number == kMetronomeVolume) return step / 127.0f;  // metronome gain, shown as 0-127
    if (number == kMidiClockLatency) return step * 0.0001f;  // MIDI clock latency in seconds
    return step;
}

float SettingsStepper::stepped(int32_t number, float value, bool up) {
    const float next = value + stepSize(number, up);
    const one_parameter* row = settingRow(number);
    // A number without a row has no known range, so its value goes unclamped.
    return row ? std::clamp(next, row->min, row->max) : next;
}

}  // namespace tonvaro
