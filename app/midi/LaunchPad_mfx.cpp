// The Launchpad's master effect XY pad: with 39 on, the upper half of the
// grid sets the effect's X and Y and switches it on while held; 29 holds it.
#include <cmath>

#include "app/AppEngine.h"
#include "app/midi/LaunchPad.h"

namespace tonvaro {

namespace {

constexpr QBParam kMfxHold = 1026, kMfxOn = 1027, kMfxX = 1028, kMfxY = 1029;
constexpr int kLowestXyRow = 5;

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
    engine_.safeSetParameter(kMfxX, float(column - 1) / 7.0f);
    engine_.safeSetParameter(kMfxY, float(row) / 3.0f);
    // The first pad held switches the effect on; further pads only move it.
    if (mfxHeld_++ == 0) engine_.safeSetParameter(kMfxOn, 1.0f);
    xyHeld_[size_t(pad)] = true;
}

void LaunchPad::releaseXy(int pad) {
    xyHeld_[size_t(pad)] = false;
    if (mfxHeld_ > 0 && --mfxHeld_ == 0 && engine_.getParameter(kMfxHold) < 0.5f)
        engine_.safeSetParameter(kMfxOn, 0.0f);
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
