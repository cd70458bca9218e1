// The Launchpad's master effect XY pad: with 39 on, the upper half of the
// grid sets the effect's X and Y and switches it on while held; 29 holds it.
// While the transport records, the first pad held records the three as the
// pattern's automation until the last is let go; otherwise their recorded
// automation stands aside while pads are held.
#include <array>
#include <cmath>

#include "app/engine/AppEngine.h"
#include "app/midi/LaunchPad.h"
#include "app/midi/LaunchPadPanel.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/store/UndoMan.h"
#include "panel/controls/GestureRecording.h"
#include "panel/controls/RecordingUndo.h"

namespace tonvaro {

namespace {

constexpr int kLowestXyRow = 5;

// The undo before recording in song mode shows the song name marked changed.
struct PresetNamePanel {
    LaunchPadPanel* panel;
    void showPresetName() {
        if (panel) panel->showPresetName();
    }
};

}  // namespace

bool LaunchPad::isXyPad(int pad) const { return mfxOn_ && pad / 10 >= kLowestXyRow && pad / 10 <= 8; }

void LaunchPad::toggleMfxControl() {
    mfxOn_ = !mfxOn_;
    if (mfxOn_) showHint("MFX Control");
}

void LaunchPad::toggleMfxHold() {
    const bool hold = engine_.getParameter(kMfxHold) < 0.5f;
    engine_.safeSetParameter(kMfxHold, hold ? 1.0f : 0.0f);
    showHint(hold ? "MFX Hold: ON" : "MFX Hold: OFF");
}

void LaunchPad::pressXy(int pad) {
    const int row = pad / 10 - kLowestXyRow, column = pad % 10;
    const float x = float(column - 1) / 7.0f, y = float(row) / 3.0f;
    xyHeld_[size_t(pad)] = true;
    if (mfxHeld_++ > 0) {
        // Further pads only move the effect.
        engine_.safeSetParameter(kMfxX, x);
        engine_.safeSetParameter(kMfxY, y);
        if (recordingMfx_) {
            engine_.registerParameterValue(kMfxX, x);
            engine_.registerParameterValue(kMfxY, y);
        }
        return;
    }
    if (!recordingMfx_ && engine_.getParameter(kMfxHold) >= 0.5f && engine_.undoMan) {
        const std::array<QBParam, 4> held{kMfxHold, kMfxOn, kMfxX, kMfxY};
        engine_.undoMan->addUndoForParameters(held);
    }
    engine_.safeSetParameter(kMfxX, x);
    engine_.safeSetParameter(kMfxY, y);
    engine_.safeSetParameter(kMfxOn, 1.0f);
    if (gestureRecords(engine_.playMode, false, true, engine_.recordingAutomation)) {
        beginXyRecording();
        engine_.beginRecordingParameter(kMfxX, x);
        engine_.beginRecordingParameter(kMfxY, y);
        engine_.beginRecordingParameter(kMfxOn, 1.0f);
    } else {
        bypassXyAutomation(true);
    }
}

void LaunchPad::beginXyRecording() {
    if (engine_.undoMan) {
        PresetNamePanel names{panel_};
        addUndoBeforeRecording(engine_, names, UndoMan::kPatternAutomationPart);
    }
    engine_.recordingAutomation = 1;
    recordingMfx_ = true;
    if (panel_) panel_->showRecordingAutomation(true);
}

void LaunchPad::stopXyRecording() {
    engine_.stopRecordingAllParameters();
    engine_.recordingAutomation = 0;
    recordingMfx_ = false;
    if (panel_) panel_->showRecordingAutomation(false);
}

void LaunchPad::bypassXyAutomation(bool bypass) {
    for (QBParam address : {kMfxX, kMfxY, kMfxOn}) engine_.bypassAutomationParameter(address, bypass);
}

void LaunchPad::releaseXy(int pad) {
    xyHeld_[size_t(pad)] = false;
    if (mfxHeld_ == 0 || --mfxHeld_ > 0) return;
    if (engine_.getParameter(kMfxHold) < 0.5f) engine_.safeSetParameter(kMfxOn, 0.0f);
    if (recordingMfx_)
        stopXyRecording();
    else
        bypassXyAutomation(false);
}

void LaunchPad::displayXy() {
    const bool on = engine_.getParameter(kMfxOn) >= 0.5f;
    const int column = int(std::lround(engine_.getParameter(kMfxX) * 7.0f)) + 1;
    const int row = 8 - int(std::lround((1.0f - engine_.getParameter(kMfxY)) * 3.0f));
    for (int r = kLowestXyRow; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c) stateNew_[size_t(r * 10 + c)] = (on && r == row && c == column) ? 5 : 18;
}

int LaunchPad::mfxButtonLed() const {
    if (mfxOn_) return 17;
    return engine_.getParameter(kMfxOn) >= 0.5f ? 512 + 17 : kOffColor;  // pulsing while the effect is on
}

int LaunchPad::mfxHoldLed() const { return engine_.getParameter(kMfxHold) >= 0.5f ? 512 + 6 : kOffColor; }

}  // namespace tonvaro
