#include "app/midi/LaunchPad.h"

#include <algorithm>

#include "app/AppEngine.h"
#include "app/midi/MidiInputParser.h"

namespace tonvaro {

namespace {

// System-exclusive messages to the device begin with this header.
constexpr uint8_t kHeader[] = {0xF0, 0x00, 0x20, 0x29, 0x02, 0x0E};
constexpr uint8_t kInquiry[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
// An inquiry answer from a Launchpad Pro MK3 begins so, with 0x23 after it.
constexpr uint8_t kInquiryAnswer[] = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x20, 0x29};
constexpr uint8_t kProMk3 = 0x23;
constexpr uint8_t kSessionMode = 0x10, kSelectLayout = 0x00;
constexpr int kForceResend = 127;  // a value no LED takes, so every LED is sent again
constexpr int kPadReleaseVelocity = 100;
constexpr int kFlashing = 1 << 8;

bool startsWith(const uint8_t* bytes, size_t length, const uint8_t* prefix, size_t prefixLength) {
    return length >= prefixLength && std::equal(prefix, prefix + prefixLength, bytes);
}

}  // namespace

LaunchPad::LaunchPad(AppEngine& engine) : engine_(engine) {}

int LaunchPad::lpPartColor(int color, int shade) {
    switch (color) {
        case 1: return 44 + shade;
        case 2: return 4 + shade;
        case 3: return 48 + shade;
        case 4: return 16 + shade;
        case 5: return 36 + shade;
        case 6: return 12 + shade;
        case 7: return 56 + shade;
        case 8: return 8 + shade;
        case 9: return shade == 3 ? 1 : 3 - shade;
        default: return 0;
    }
}

void LaunchPad::send(std::initializer_list<uint8_t> bytes) {
    if (midiOut_) midiOut_(bytes.begin(), bytes.size());
}

void LaunchPad::sysex(const uint8_t* body, size_t length) {
    uint8_t message[64];
    std::copy(std::begin(kHeader), std::end(kHeader), message);
    std::copy(body, body + length, message + sizeof kHeader);
    message[sizeof kHeader + length] = 0xF7;
    if (midiOut_) midiOut_(message, sizeof kHeader + length + 1);
}

void LaunchPad::connected() {
    if (!connected_ || !confirmed_) {
        connected_ = true;
        confirmed_ = false;
        if (midiOut_) midiOut_(kInquiry, sizeof kInquiry);
        state_.fill(kForceResend);
        blackAllPads();
        enterDawSessionMode();
        selectLayout(0, 0);
    }
    connected_ = true;
    update();
}

void LaunchPad::disconnected() {
    connected_ = false;
    confirmed_ = false;
}

void LaunchPad::enterDawSessionMode() {
    const uint8_t body[] = {kSessionMode, 0x01};
    sysex(body, sizeof body);
}

void LaunchPad::exitDawSessionMode() {
    if (!connected_ || !confirmed_) return;
    const uint8_t body[] = {kSessionMode, 0x00};
    sysex(body, sizeof body);
}

void LaunchPad::selectLayout(int layout, int page) {
    const uint8_t body[] = {kSelectLayout, uint8_t(layout & 0x7F), uint8_t(page & 0x7F), 0x00};
    sysex(body, sizeof body);
    layout_ = layout;
}

void LaunchPad::midiInput(const uint8_t* bytes, size_t length) {
    size_t i = 0;
    while (i < length) {
        const uint8_t status = bytes[i];
        if ((status == 0x90 || status == 0xB0) && i + 2 < length) {
            pressed(bytes[i + 1], bytes[i + 2]);
        } else if (status == 0xF0 && length >= 4) {
            const uint8_t* message = bytes + i;
            const size_t left = length - i;
            if (startsWith(message, left, kInquiryAnswer, sizeof kInquiryAnswer) && left > 8 && message[8] == kProMk3)
                confirmed_ = true;
            else if (startsWith(message, left, kHeader, sizeof kHeader) && left > 7 && message[6] == kSelectLayout)
                layout_ = message[7];
            const uint8_t* end = std::find(message, message + left, uint8_t(0xF7));
            i = size_t(end - bytes) + 1;
            continue;
        }
        i += 3;
    }
}

bool LaunchPad::padInBlock(int pad, int& block, int& index) {
    const int row = pad / 10, column = pad % 10;
    if (row < 1 || row > 8 || column < 1 || column > 8) return false;
    block = (row - 1) / 2;
    const int base = 10 + 20 * block;
    index = row % 2 == 0 ? pad - base - 11 : pad - base - 1 + 8;
    return true;
}

int LaunchPad::padOfBlock(int block, int index) {
    const int base = 10 + 20 * block;
    return index < 8 ? base + 11 + index : base + 1 + (index - 8);
}

void LaunchPad::pressed(int control, int value) {
    int block = 0, index = 0;
    if (padInBlock(control, block, index)) return pressPad(control, value);
    if (control == 90) {
        shift_ = value != 0;
        return;
    }
    if (value == 0) return;  // other buttons act when pressed
    if (control >= 101 && control <= 108) return setPadMode(control);
    if (control == 70 || control == 80) return rotateBlocks(control == 70);
    if (control == 59) veloOn_ = !veloOn_;
}

void LaunchPad::setPadMode(int button) {
    static constexpr int kModes[8] = {kMute, kErase, kTrigger, kSeq, kKeys, kChords, kSlice, kJump};
    blockMode_[0] = kModes[button - 101];
}

void LaunchPad::rotateBlocks(bool down) {
    if (down)
        std::rotate(blockMode_.begin(), blockMode_.begin() + 1, blockMode_.end());
    else
        std::rotate(blockMode_.rbegin(), blockMode_.rbegin() + 1, blockMode_.rend());
}

void LaunchPad::pressPad(int pad, int value) {
    int block = 0, index = 0;
    if (!padInBlock(pad, block, index)) return;
    if (value == 0) return released(pad);
    PadNotes& held = padsMidiData_[pad];
    held.pressed = true;
    if (blockMode_[block] != kTrigger) return;
    const one_part_param& part = engine_.partRecord(index);
    const bool sampleOrWavetable = ((part.partType >> 8) & 0x7F) != 0;
    const int note = sampleOrWavetable ? 60 : 60 + engine_.patternParams.key;
    const int velocity = veloOn_ ? applyVelocityCurve(engine_.globals.SVeloCurve, value) : part.velocity;
    engine_.safeMidiNoteOn(note, velocity, 0, true, index, 0);
    held.part = index;
    held.note[0] = note;
}

void LaunchPad::released(int pad) {
    PadNotes& held = padsMidiData_[pad];
    held.pressed = false;
    if (held.part < 0) return;
    for (int& note : held.note) {
        if (note >= 0) engine_.safeMidiNoteOff(note, kPadReleaseVelocity, 0, true, held.part, 0);
        note = -1;
    }
    held.part = -1;
}

void LaunchPad::setPad(int control, int ledValue) {
    send({uint8_t(0x90 | ((ledValue >> 8) & 3)), uint8_t(control & 0x7F), uint8_t(ledValue & 0x7F)});
}

void LaunchPad::displayBlock(int block) {
    for (int i = 0; i < 16; ++i) {
        const int color = engine_.partRecord(i).color;
        int value = 0;
        switch (blockMode_[block]) {
            case kTrigger: value = lpPartColor(color, engine_.isPartSounds(i) ? 1 : 3); break;
            case kMute: value = engine_.partRecord(i).muted ? 0 : lpPartColor(color, 1); break;
            default: break;
        }
        stateNew_[padOfBlock(block, i)] = uint16_t(value);
    }
}

void LaunchPad::displaySelector() {
    static constexpr int kModes[8] = {kMute, kErase, kTrigger, kSeq, kKeys, kChords, kSlice, kJump};
    for (int b = 0; b < 8; ++b) stateNew_[101 + b] = blockMode_[0] == kModes[b] ? 5 : 0;
}

void LaunchPad::update() {
    if (!connected_ || !confirmed_) return;
    ++frameCount_;
    for (int block = 0; block < 4; ++block) displayBlock(block);
    stateNew_[91] = stateNew_[92] = 6;
    stateNew_[20] = engine_.transportRunning() ? 21 : 1;
    stateNew_[10] = engine_.playMode == 5 ? 5 : 1;
    displaySelector();
    sendChangedLeds();
}

void LaunchPad::sendChangedLeds() {
    for (int control = 0; control < kControls; ++control) {
        if (stateNew_[control] == state_[control]) continue;
        // A flashing LED starts from dark.
        if (stateNew_[control] & kFlashing) setPad(control, 0);
        state_[control] = stateNew_[control];
        setPad(control, stateNew_[control]);
    }
}

}  // namespace tonvaro
