/*
 * Drives a Launchpad over MIDI: it keeps block modes and pattern colours in the global options,
 * sends set-up and LED messages, and sorts incoming bytes into pad presses, fader moves and device
 * answers. A connection has two stages: connected() sends an inquiry and sets the device up, but
 * the device counts as confirmed only once midiInput sees the expected answer, and askAgain
 * repeats the inquiry meanwhile. Outgoing messages go through midiOut_ and are dropped when it is
 * not set.
 */
#include "app/midi/LaunchPad.h"

#include <algorithm>
#include <fstream>

#include "app/engine/AppEngine.h"
#include "app/midi/LaunchPadPanel.h"
#include "engine/store/TAVFile.h"
#include "platform/files/Resources.h"

namespace tonvaro {

namespace {

// System-exclusive messages to the device begin with this header.
constexpr uint8_t kHeader[] = {0xF0, 0x00, 0x20, 0x29, 0x02, 0x0E};
constexpr uint8_t kInquiry[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
// An inquiry answer from a Launchpad Pro MK3 begins so, with 0x23 after it.
constexpr uint8_t kInquiryAnswer[] = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x20, 0x29};
constexpr uint8_t kProMk3 = 0x23;
constexpr uint8_t kSessionMode = 0x10, kSelectLayout = 0x00, kNoteDrumrackMode = 0x0F;
constexpr int kForceResend = 127;  // a value no LED takes, so every LED is sent again
// An inquiry sent while the connection was still being made is lost: it is
// asked again once a second until the device answers.
constexpr int kInquiryRepeatFrames = 30;

constexpr const char* kSettingsKey = "LP_Settings";
constexpr const char* kBlockKeys[4] = {"b0", "b1", "b2", "b3"};
constexpr const char* kPatternColorsKey = "pat_colors";

bool startsWith(const uint8_t* bytes, size_t length, const uint8_t* prefix, size_t prefixLength) {
    return length >= prefixLength && std::equal(prefix, prefix + prefixLength, bytes);
}

// Filters modes read from the stored options; 4 is refused even if it lies within the range.
bool validBlockMode(int64_t mode) {
    return mode == LaunchPad::kNone || (mode >= LaunchPad::kMute && mode <= LaunchPad::kSlice && mode != 4);
}

}  // namespace

// Defaults go in first, because a missing or short colour file leaves the entries it does not
// reach as they were. Saved settings are applied last.
LaunchPad::LaunchPad(AppEngine& engine) : engine_(engine) {
    arpNotes_.fill(-1);
    patternColors_.fill(kDefaultPatternColor);
    patternColorsFactory_.fill(kDefaultPatternColor);
    if (const auto path = files::resourcePath("FactoryColors", "dat")) {
        std::ifstream in(*path, std::ios::binary);
        in.read(reinterpret_cast<char*>(patternColorsFactory_.data()), std::streamsize(patternColorsFactory_.size()));
        // Only colours 0-15 exist; anything else from a damaged file is the default.
        for (uint8_t& color : patternColorsFactory_)
            if (color > 15) color = kDefaultPatternColor;
    }
    loadSettings();
}

// Absent entries and block modes that are not valid leave the present value alone. A colour above
// 15 becomes the default, and a short colour list changes only the first entries.
void LaunchPad::loadSettings() {
    const auto& options = TAVFile::globalOptions();
    const auto entry = options.find(kSettingsKey);
    if (entry == options.end() || !entry->second.dictionary()) return;
    const plist::Dictionary& settings = *entry->second.dictionary();
    for (int block = 0; block < 4; ++block) {
        const auto value = settings.find(kBlockKeys[block]);
        if (value == settings.end()) continue;
        const auto mode = value->second.integer();
        if (mode && validBlockMode(*mode)) blockMode_[size_t(block)] = int(*mode);
    }
    const auto colors = settings.find(kPatternColorsKey);
    if (colors != settings.end() && colors->second.data()) {
        const plist::Data& data = *colors->second.data();
        for (size_t i = 0; i < std::min(data.size(), patternColors_.size()); ++i)
            patternColors_[i] = data[i] <= 15 ? data[i] : kDefaultPatternColor;
    }
}

// Replaces the whole stored entry under the keys that loadSettings reads, so a new setting has to
// be added in both.
void LaunchPad::saveSettings() const {
    plist::Dictionary settings;
    for (int block = 0; block < 4; ++block) settings[kBlockKeys[block]] = blockMode_[size_t(block)];
    settings[kPatternColorsKey] = plist::Data(patternColors_.begin(), patternColors_.end());
    TAVFile::globalOptions()[kSettingsKey] = std::move(settings);
    TAVFile::synchronizeOptions();
}

// The bits from 12 up are the bank, the low 12 the index. Bank 0 is the user's patterns; 0x2005 is
// bank 2, index 5, found at kFactoryPatterns + 5 because factory banks count from 1. Numbers past
// the tables give the default colour.
int LaunchPad::patternColor(int32_t code) const {
    const int bank = code >> 12, index = code & 0xFFF;
    if (bank == 0) return index < kUserPatterns ? patternColors_[size_t(index)] : kDefaultPatternColor;
    if (bank > kFactoryBanks || index >= kFactoryPatterns) return kDefaultPatternColor;
    return patternColorsFactory_[size_t((bank - 1) * kFactoryPatterns + index)];
}

// Colours 1 to 8 add the shade to a base value. Colour 9 runs the other way: shades 0, 1, 2 and 3
// give 3, 2, 1 and 1, so it does not reach 0, the value for unknown colours.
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

int LaunchPad::lpPatternPalette(int color) {
    static constexpr int kPalette[16] = {6, 84, 14, 18, 22, 26, 30, 34, 38, 79, 46, 69, 54, 58, 83, 1};
    return kPalette[color & 15];
}

void LaunchPad::send(std::initializer_list<uint8_t> bytes) {
    if (midiOut_) midiOut_(bytes.begin(), bytes.size());
}

// The buffer holds the 6 header bytes, the body and the closing 0xF7, so a body may have at most
// 57 bytes; the length is not checked here.
void LaunchPad::sysex(const uint8_t* body, size_t length) {
    uint8_t message[64];
    std::copy(std::begin(kHeader), std::end(kHeader), message);
    std::copy(body, body + length, message + sizeof kHeader);
    message[sizeof kHeader + length] = 0xF7;
    if (midiOut_) midiOut_(message, sizeof kHeader + length + 1);
}

void LaunchPad::showMessage(const std::string& text) {
    if (panel_) panel_->showMessage(text);
}

void LaunchPad::showHint(const std::string& text) {
    if (engine_.globals.SLPHints != 0) showMessage(text);
}

int LaunchPad::panelPadMode() const { return panel_ ? panel_->padMode() : ownPadMode_; }

// The full set-up is repeated on each call until the device is confirmed; after that a call only
// refreshes. During set-up the saved mode of block 0 is pushed to the panel first, since the
// panel's mode is read back into blockMode_[0] afterwards and would otherwise overwrite it.
void LaunchPad::connected() {
    if (!connected_ || !confirmed_) {
        connected_ = true;
        confirmed_ = false;
        unansweredFrames_ = 0;
        if (midiOut_) midiOut_(kInquiry, sizeof kInquiry);
        state_.fill(kForceResend);
        blackAllPads();
        enterDawSessionMode();
        selectLayout(0, 0);
        if (panel_ && blockMode_[0] != kNone) panel_->setPadMode(blockMode_[0]);
    }
    connected_ = true;
    blockMode_[0] = panelPadMode();
    update();
}

// Counts its own calls and sends on the 30th, 60th and so on; connected() starts the count again.
void LaunchPad::askAgain() {
    if (++unansweredFrames_ % kInquiryRepeatFrames == 0 && midiOut_) midiOut_(kInquiry, sizeof kInquiry);
}

void LaunchPad::disconnected() {
    connected_ = false;
    confirmed_ = false;
    if (panel_ && shownCursor_ != -1) panel_->setLaunchpadCursor(-1);
    shownCursor_ = -1;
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

void LaunchPad::selectNoteDrumrackMode() {
    const uint8_t body[] = {kNoteDrumrackMode, 0x01};
    sysex(body, sizeof body);
}

void LaunchPad::selectLayout(int layout, int page) {
    const uint8_t body[] = {kSelectLayout, uint8_t(layout & 0x7F), uint8_t(page & 0x7F), 0x00};
    sysex(body, sizeof body);
    layout_ = layout;
}

// Short messages are taken as three bytes, and one cut off at the end is ignored. A
// system-exclusive message is skipped up to its 0xF7; without one the search stops at the end of
// the data, which also ends the loop.
void LaunchPad::midiInput(const uint8_t* bytes, size_t length) {
    size_t i = 0;
    while (i < length) {
        const uint8_t status = bytes[i];
        if ((status == 0x90 || status == 0xB0) && i + 2 < length) {
            pressed(bytes[i + 1], bytes[i + 2]);
        } else if (status == 0xB4 && i + 2 < length) {
            faderActivity(bytes[i + 1], bytes[i + 2]);
        } else if (status == 0xF0 && length >= 4) {
            const uint8_t* message = bytes + i;
            const size_t left = length - i;
            if (startsWith(message, left, kInquiryAnswer, sizeof kInquiryAnswer) && left > 8 && message[8] == kProMk3)
                confirmed_ = true;
            else if (startsWith(message, left, kHeader, sizeof kHeader) && left > 7 && message[6] == kSelectLayout)
                layoutChanged(message[7]);
            const uint8_t* end = std::find(message, message + left, uint8_t(0xF7));
            i = size_t(end - bytes) + 1;
            continue;
        }
        i += 3;
    }
}

// Bits 8 and 9 of the LED value go into the channel of the note message and the low 7 bits into
// its velocity: 0x0205 sends status 0x92 with value 5.
void LaunchPad::setPad(int control, int ledValue) {
    send({uint8_t(0x90 | ((ledValue >> 8) & 3)), uint8_t(control & 0x7F), uint8_t(ledValue & 0x7F)});
}

// Pads are numbered row * 10 + column, and two rows of eight make a block. The upper row holds
// indexes 0-7 and the lower 8-15: pad 21 is block 0, index 0, and pad 11 is index 8. Pads outside
// the 8 by 8 grid return false and leave both outputs untouched.
bool LaunchPad::padInBlock(int pad, int& block, int& index) {
    const int row = pad / 10, column = pad % 10;
    if (row < 1 || row > 8 || column < 1 || column > 8) return false;
    block = (row - 1) / 2;
    const int base = 10 + 20 * block;
    index = row % 2 == 0 ? pad - base - 11 : pad - base - 1 + 8;
    return true;
}

// The inverse of padInBlock: block 3, index 15 gives 70 + 1 + 7 = 78. The two must change
// together.
int LaunchPad::padOfBlock(int block, int index) {
    const int base = 10 + 20 * block;
    return index < 8 ? base + 11 + index : base + 1 + (index - 8);
}

}  // namespace tonvaro
