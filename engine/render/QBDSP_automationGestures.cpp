#include "engine/core/AddressSpace.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/render/QBATM.h"

namespace tonvaro {

// Control gestures turned into automation calls. Outside song mode a part
// parameter goes to its part's automation (by its number, the part being the
// owner's) and a pattern parameter to the pattern automation; global
// settings are not automated. In song mode everything is recorded into the
// sounding song position's automation under the full address, while the
// parameter's own track is bypassed so that it does not play against it.

namespace {

bool isParameter(QBParam code) { return code != 0 && code < kCommandBit && paramClass(code) != ParamClass::None; }

bool hasTracks(const QBATM* automation) { return automation && automation->usedTrackCount() > 0; }

// The pattern's or the part's own automation of a parameter, and the code it
// keeps there; none for a global setting.
struct OwnTrack {
    QBATM* automation = nullptr;
    int32_t code = 0;
};

OwnTrack ownTrack(QBDSP& e, QBParam code) {
    switch (paramClass(code)) {
        case ParamClass::Part: return {e.partRecord(partOfAddress(code)).automator, partParamNumber(code)};
        case ParamClass::Pattern: return {e.Automator, int32_t(code)};
        default: return {};
    }
}

QBATM* songAutomation(QBDSP& e) { return e.globals.SSongMode != 0 ? e.AutomatorSM[e.PS & 1] : nullptr; }

// Closes a recording automation: "MFX On" keeps its current on/off state as
// its last recorded step, then every track stops recording.
void closeRecording(QBDSP& e, QBATM* automation) {
    if (!automation || automation->recorderCount <= 0) return;
    automation->endRecordWithClosingValue(kMfxOn, e.getParameter(kMfxOn) > 0 ? 1.0f : 0.0f);
    automation->stopRecord();
}

}  // namespace

void QBDSP::beginRecordingParameter(QBParam code, float value) {
    if (!isParameter(code)) return;
    const OwnTrack own = ownTrack(*this, code);
    if (QBATM* song = songAutomation(*this)) {
        if (own.automation) own.automation->bypassParameter(own.code, true);
        song->beginRecord(int32_t(code), value);
    } else if (own.automation) {
        own.automation->beginRecord(own.code, value);
    }
}

float QBDSP::registerParameterValue(QBParam code, float value) {
    if (!isParameter(code)) return value;
    if (QBATM* song = songAutomation(*this)) return song->registerParameter(int32_t(code), value);
    const OwnTrack own = ownTrack(*this, code);
    return own.automation ? own.automation->registerParameter(own.code, value) : value;
}

void QBDSP::bypassAutomationParameter(QBParam code, bool on) {
    if (!isParameter(code)) return;
    const OwnTrack own = ownTrack(*this, code);
    if (hasTracks(own.automation)) own.automation->bypassParameter(own.code, on);
    QBATM* song = songAutomation(*this);
    if (hasTracks(song)) song->bypassParameter(int32_t(code), on);
}

void QBDSP::writeParameterToStep(QBParam code, float value, int32_t step) {
    if (globals.SSongMode != 0 || !isParameter(code) || paramClass(code) != ParamClass::Part) return;
    partRecord(partOfAddress(code)).automator->writeParameterToStep(partParamNumber(code), value, step);
}

void QBDSP::stopRecordingAllParameters() {
    closeRecording(*this, Automator);
    for (int p = 0; p < kParts; ++p) partRecord(p).automator->stopRecord();
    QBATM& song = *AutomatorSM[PS & 1];
    closeRecording(*this, &song);
    // Main thread: the song position keeps what was recorded. Saved even
    // when its tracks stopped recording one by one before.
    if (globals.SSongMode != 0) saveSongAutomation(song);
}

}  // namespace tonvaro
