#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/QBDSP.h"
#include "panel/MidiLearnMessages.h"

namespace tonvaro {

// What arming a control for MIDI learn changes on a front panel beyond the
// control itself; each build draws these its own way.
struct MidiLearnViews {
    // WRITE blinks fast while a control is armed and goes dark after.
    std::function<void(bool armed)> lightWrite;
    // The screen back at its main display (no browsing, sample view or step
    // editor), so that the caught controller shows.
    std::function<void()> leaveViews;
    std::function<void(const std::string&)> showMessage;
};

// What a control learns: its panel function's code, else its parameter.
template <typename Control>
int32_t learnCodeOf(const Control& control) {
    return control.midiLearnCode != 0 ? control.midiLearnCode : control.parameter;
}

// Makes `control` the panel's `armed` control (null ends learning). What the
// previous control caught stays in the engine's map in memory. False when
// the control has nothing to learn: the caller cancels learning then.
template <typename Control>
bool armMidiLearn(QBDSP& engine, std::shared_ptr<Control>& armed, std::shared_ptr<Control> control,
                  const MidiLearnViews& views) {
    if (armed) {
        armed->setBlink(false);
        engine.confirmMidiLearn();
    }
    if (!control) {
        views.lightWrite(false);
        armed = nullptr;
        return true;
    }
    const int32_t code = learnCodeOf(*control);
    if (code == 0) return false;
    armed = std::move(control);
    engine.startMidiLearn(code);
    armed->setBlink(true);
    views.leaveViews();
    views.lightWrite(true);
    views.showMessage(mappedControllerText(engine, code));
    return true;
}

// Ends a learn: what was caught joins the map, which is then stored (`keep`)
// or replaced by the map stored last. The message to show.
inline const char* settleMidiLearn(QBDSP& engine, bool keep) {
    engine.confirmMidiLearn();
    if (keep) {
        engine.saveMidiMapping();
        return midilearn::kSaved;
    }
    engine.loadMidiMapping();
    return midilearn::kCancelled;
}

}  // namespace tonvaro
