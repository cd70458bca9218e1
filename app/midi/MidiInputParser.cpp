#include "app/midi/MidiInputParser.h"

#include <cmath>

#include "app/engine/AppEngine.h"
#include "engine/core/NoteSources.h"
#include "engine/store/PatternCodes.h"

namespace tonvaro {

namespace {

constexpr uint8_t kNoteOff = 0x80, kNoteOn = 0x90, kControlChange = 0xB0, kProgramChange = 0xC0,
                  kPitchBend = 0xE0, kSongPosition = 0xF2;
constexpr uint8_t kClock = 0xF8, kStart = 0xFA, kContinue = 0xFB, kStop = 0xFC;
constexpr uint8_t kIgnoreData = 255;
constexpr int32_t kReleaseVelocity = 96;  // a note on for a sounding key stops it with this
constexpr int32_t kPitchBendController = 80;

bool isClockByte(uint8_t b) { return b == kClock || b == kStart || b == kContinue || b == kStop; }

}  // namespace

int32_t applyVelocityCurve(int32_t curve, int32_t velocity) {
    const double v = velocity / 127.0;
    int32_t result = velocity;
    switch (curve) {
        case 0: result = int32_t(std::sqrt(v) * 127.0); break;
        case 2: result = int32_t(v * v * 127.0); break;
        case 3: result = 96; break;
        default: break;
    }
    return result <= 1 ? 1 : result;
}

MidiInputParser::MidiInputParser(AppEngine& engine, const PanelInputState& panel,
                                 std::function<void(StepEditorInput)> toStepEditor)
    : engine_(engine), panel_(panel), toStepEditor_(std::move(toStepEditor)) {}

bool MidiInputParser::omni() const { return engine_.globals.SMidiMode != 0; }

void MidiInputParser::parseMessage(const uint8_t* bytes, size_t length, uint64_t hostTime) {
    timeStamp_ = hostTime;
    for (size_t i = 0; i < length; ++i) parseByte(bytes[i]);
}

void MidiInputParser::parseByte(uint8_t byte) {
    if (byte & 0x80) return status(byte);
    if (dataState_ == kIgnoreData) return;
    if (dataState_ == 0) return firstData(byte);
    data2_ = byte;
    dataState_ = 0;
    completeMessage();
}

void MidiInputParser::status(uint8_t byte) {
    if (isClockByte(byte)) engine_.midiClock.handleMidiClock(byte, timeStamp_);
    // Every status byte, real-time bytes too, becomes the running status:
    // data bytes after a real-time byte belong to it and are dropped.
    status_ = byte;
    channel_ = uint8_t((byte & 15) + 1);
    const int32_t wanted = engine_.globals.SMidiInChannel;
    const bool filtered = omni() && wanted != 0 && byte != kSongPosition && channel_ != wanted;
    dataState_ = filtered ? kIgnoreData : 0;
}

void MidiInputParser::firstData(uint8_t byte) {
    data1_ = byte;
    // Every message waits for a second data byte; a program change acts on
    // its first and takes the byte after it as its end.
    dataState_ = 1;
    if ((status_ & 0xF0) != kProgramChange || engine_.globals.SPatLock != 0) return;
    const int32_t number = engine_.globals.SSongMode != 0
                               ? (byte | midiBankSelect_ << 12 | patterncodes::kSongPositionBit)
                               : (midiBankSelect_ << 7 | byte);
    engine_.postToPanel({PanelRequestKind::OpenPattern2, number});
}

void MidiInputParser::completeMessage() {
    if (status_ == kSongPosition) return engine_.midiClock.songPosition(data1_ + 128 * data2_);
    switch (status_ & 0xF0) {
        case kNoteOff: return noteOff();
        case kNoteOn: return noteOn();
        case kControlChange: return controlChange();
        case kPitchBend: {
            const int32_t channel = omni() ? int32_t(engine_.curPart) : channel_ - 1;
            engine_.safeMidiControlChange(kPitchBendController, 0, false, channel, (data1_ + 128 * data2_) / 16384.0f);
            return;
        }
        default: return;
    }
}

void MidiInputParser::noteOff() {
    NoteEntry& entry = midiNoteTable_[channel_ - 1][data1_];
    if (!entry.active) return;
    engine_.safeMidiNoteOff(entry.note, data2_, timeStamp_, false, entry.part, kFromMidiInput);
    entry.active = false;
}

void MidiInputParser::noteOn() {
    int32_t part = channel_ - 1, note = data1_, slot = -1;
    const int32_t padMode = panel_.padMode.load(std::memory_order_relaxed);
    if (omni()) {
        part = engine_.curPart;
        if (padMode == kPadModeTrigger || padMode == kPadModeSlice) {
            slot = (data1_ + 12) % 24;
            if (slot > 15) return;
            if (padMode == kPadModeTrigger) {
                part = slot;
                note = 60;
            } else {
                note = (slot + 1) * 256 + 60 + 12 * engine_.globals.SOctave;
            }
        }
    }
    NoteEntry& entry = midiNoteTable_[channel_ - 1][data1_];
    if (data2_ == 0 || entry.active) {
        // A second note on for a sounding key only stops it.
        if (entry.active)
            engine_.safeMidiNoteOff(entry.note, kReleaseVelocity, timeStamp_, false, entry.part, kFromMidiInput);
        entry.active = false;
        return;
    }
    entry = {true, part, note};
    if (omni() && panel_.stepEditorOpen.load(std::memory_order_relaxed)) {
        if (!toStepEditor_) return;
        if (padMode == kPadModeSlice) toStepEditor_({StepEditorInput::Kind::Slice, slot});
        if (padMode == kPadModeKeys) toStepEditor_({StepEditorInput::Kind::Note, note});
        return;
    }
    engine_.safeMidiNoteOn(note, applyVelocityCurve(engine_.globals.SVeloCurve, data2_), timeStamp_, false, part,
                           kFromMidiInput);
}

void MidiInputParser::controlChange() {
    if (data1_ == 32) {
        midiBankSelect_ = (midiBankSelect_ & ~0x7F) | data2_;
    } else if (data1_ == 0) {
        midiBankSelect_ = (midiBankSelect_ & 0x7F) | data2_ << 7;
    } else {
        engine_.safeMidiControlChange(data1_, timeStamp_, false, channel_ - 1, data2_ / 127.0f);
    }
}

}  // namespace tonvaro
