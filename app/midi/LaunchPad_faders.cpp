// The Launchpad's fader layout: volume, pan and send faders of eight parts,
// set up on the device, kept at the parts' values and moved by the user.
#include <algorithm>

#include "app/engine/AppEngine.h"
#include "app/midi/LaunchPad.h"
#include "engine/core/PartParameterNumbers.h"

namespace tonvaro {

namespace {

constexpr uint8_t kFaderBank = 0x19, kFaderSetup = 0x01;
constexpr uint8_t kFaderValue = 0xB4;  // controller changes on channel 5
// The part parameter each fader page moves: level, pan, send.
constexpr int kPageParameter[3] = {kPartLevel, kPartPan, kPartSend};
constexpr int kPanFaders = 1;  // the fader page of pans

int pageOf(int mode) { return mode - LaunchPad::kVolumePage; }

}  // namespace

bool LaunchPad::onFaderPage() const { return mode_ >= kVolumePage && mode_ <= kSendPage; }

void LaunchPad::toggleFaderPage(int mode) {
    if (mode_ == mode) {
        mode_ = kPadsPage;
        selectLayout(0, 0);
        return;
    }
    mode_ = mode;
    selectLayout(1, pageOf(mode));
    setupFaderBank();
}

void LaunchPad::setupFaderBank() {
    const int page = pageOf(mode_);
    const uint8_t bank[] = {kFaderBank, uint8_t(page)};
    sysex(bank, sizeof bank);
    uint8_t setup[3 + 8 * 4] = {kFaderSetup, uint8_t(page), uint8_t(page == kPanFaders ? 1 : 0)};
    for (int fader = 0; fader < 8; ++fader) {
        const int part = mixerPart(fader);
        uint8_t* group = setup + 3 + 4 * fader;
        group[0] = uint8_t(fader);
        group[1] = uint8_t(page == kPanFaders ? 1 : 0);  // pan faders are bipolar
        group[2] = uint8_t(part + 16 * page);
        group[3] = uint8_t(lpPartColor(engine_.partRecord(part).color, 1));
    }
    sysex(setup, sizeof setup);
    sendFaderValues();
}

void LaunchPad::sendFaderValues() {
    const int page = pageOf(mode_);
    for (int fader = 0; fader < 8; ++fader) {
        const int part = mixerPart(fader);
        const float value = engine_.getParameter(partParamAddress(part, kPageParameter[page]));
        const float scaled = page == kPanFaders ? (value + 1.0f) * 64.0f : value * 127.0f;
        send({kFaderValue, uint8_t(part + 16 * page), uint8_t(std::clamp(int(scaled), 0, 127))});
    }
}

void LaunchPad::faderActivity(int controller, int value) {
    if (controller < 0 || controller >= 48) return;
    const int page = controller / 16, part = controller % 16;
    float plain = float(value) / 127.0f;
    if (page == kPanFaders) plain = std::clamp(plain * 2.0f - 1.0f, -1.0f, 1.0f);
    engine_.safeSetParameter(partParamAddress(part, kPageParameter[page]), plain);
}

void LaunchPad::moveFaderParts(int delta) {
    channelX_ = std::clamp(channelX_ + delta, 0, 8);
    if (onFaderPage()) setupFaderBank();
}

void LaunchPad::displayFaderPage() {
    for (int control : {1, 2, 3, 4, 5, 6}) stateNew_[size_t(control)] = 1;
    stateNew_[size_t(4 + pageOf(mode_))] = 41;
    const bool pan = pageOf(mode_) == kPanFaders;
    stateNew_[91] = stateNew_[92] = pan ? 0 : 41;
    stateNew_[70] = stateNew_[80] = pan ? 41 : 0;
    if (frameCount_ % 15 == 0) sendFaderValues();
}

}  // namespace tonvaro
