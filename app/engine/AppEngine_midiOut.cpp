// The app's MIDI output: notes, stepped notes and echoed controllers leave
// through the MIDI host as they are played, each at the host time of its
// frame offset; nothing is sent during an offline export.
#include <cmath>

#include "app/engine/AppEngine.h"
#include "app/engine/AppMidiOutput.h"
#include "engine/core/QBParameters.h"

namespace tonvaro {

namespace {

constexpr uint8_t kNoteOff = 0x80, kNoteOn = 0x90, kControlChange = 0xB0;
constexpr int32_t kControllers = 128;

// A data byte keeps 7 bits: a note key's slice bits or a velocity word's
// flags would otherwise turn it into a status byte.
uint8_t dataByte(int32_t value) { return uint8_t(value & 0x7F); }

}  // namespace

bool AppEngine::midiOutputActive() const {
    return midiOut && (globals.SVirtualMidiOut != 0 || midiOut->destinationConnected());
}

uint64_t AppEngine::hostTimeAtOffset(double frameOffset) const {
    return currentHostTime + uint64_t(std::llround(secondsToHostTime * (double(k1_SAMPLERATE) * frameOffset)));
}

void AppEngine::sendAt(const uint8_t (&bytes)[3], uint64_t hostTime) {
    if (exportingAudio != 0 || !midiOutputActive()) return;
    midiOut->send(bytes, 3, hostTime);
}

void AppEngine::playedNoteOut(bool noteOn, int32_t note, int32_t velocity, int32_t part, double frameOffset) {
    const uint8_t status = uint8_t((noteOn ? kNoteOn : kNoteOff) | (part & 15));
    sendAt({status, dataByte(note), dataByte(velocity & 0xFF)}, hostTimeAtOffset(frameOffset));
}

void AppEngine::controllerApplied(int32_t cc, int32_t channel, const one_parameter& row, float value) {
    // Switches and lists are not echoed.
    if (globals.SMidiCCSend == 0 || row.kind != kFloat) return;
    sendAt({uint8_t(kControlChange | (channel & 15)), dataByte(cc), dataByte(int32_t(value * 127.0f))},
           currentHostTime);
}

// In Poly mode a channel plays a part: learning from a controller on another
// channel brings that part forward on the panel.
void AppEngine::learningFromChannel(int32_t channel) {
    if (globals.SMidiMode != 0 || channel == curPart || !getMainlayer()) return;
    postToPanel({PanelRequestKind::SelectPart2, channel & 15});
}

// In Omni mode the controllers play the current part: the panel shows the
// parameter moved, by name and value.
void AppEngine::controllerMovedParameter(QBParam address, QBParam target) {
    if (globals.SMidiMode != 1 || address >= kPatternParamBase || !getMainlayer()) return;
    postToPanel({PanelRequestKind::ShowParameter2, int32_t(target)});
}

void AppEngine::sendMidiControlChange(QBParam address, int32_t value, int32_t channel) {
    if (globals.SMidiCCSend == 0 || !midiOutputActive()) return;
    // Part parameters are learned by their index, the same for every part.
    const bool partParameter = paramClass(address) == ParamClass::Part;
    const int32_t key = partParameter ? partParamNumber(address) : int32_t(address);
    for (int32_t cc = 0; cc < kControllers; ++cc) {
        if (midimap[cc] != key) continue;
        sendAt({uint8_t(kControlChange | (channel & 15)), dataByte(cc), dataByte(value)}, currentHostTime);
        return;
    }
}

}  // namespace tonvaro
