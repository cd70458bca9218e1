// The app's own producers of engine messages.
#include <algorithm>

#include "app/engine/AppEngine.h"
#include "engine/core/QBParameters.h"

namespace tonvaro {

// Packs requests into QMessage records and hands them to tavEnqueue, so the work is done where the
// queue is read and not in the caller. Most values travel inside the message; the part order goes
// through reorderArray, and stopping writes playMode directly before it calls safeAllNotesOff for
// each part.
void AppEngine::safeMidiControlChange(int32_t controller, uint64_t time, bool timeIsOffset, int32_t channel,
                                      float value) {
    QMessage m;
    m.type = kMsgMidiControlChange;
    m.i[0] = controller;
    m.i[2] = channel;
    m.i[3] = timeIsOffset ? 1 : 0;
    m.f[0] = value;
    m.ui64 = time;
    tavEnqueue(m);
}

// Queues the parameter's stored value again under its own address; for a part parameter, the bits
// above the low six pick the part record to read.
void AppEngine::safeReapplyParameter(QBParam address) {
    float value = 0;
    switch (paramClass(address)) {
        case ParamClass::Part:
            value = partRecord(int32_t(address >> 6)).partParameterValues[partParamNumber(address)];
            break;
        case ParamClass::Pattern:
            if (address - kPatternParamBase < uint32_t(kPatternParamCount))
                value = patternParams.patternParameterValues[address - kPatternParamBase];
            break;
        case ParamClass::Global:
            if (address - kGlobalParamBase < uint32_t(kGlobalParamSlots))
                value = GlobalParameterValues[address - kGlobalParamBase];
            break;
        default: break;
    }
    QMessage m;
    m.type = kMsgSetParameter;
    m.i[0] = int32_t(address);
    m.f[0] = value;
    tavEnqueue(m);
}

void AppEngine::safeSetMidiClockTimeline(double beat) {
    QMessage m;
    m.type = kMsgMidiClockTimeline;
    m.f[0] = float(beat);
    tavEnqueue(m);
}

void AppEngine::safeReorderParts(const int32_t (&order)[kParts]) {
    // The message itself carries no order, so reorderArray has to be filled before it is queued.
    std::copy(std::begin(order), std::end(order), reorderArray);
    QMessage m;
    m.type = kMsgReorderParts;
    tavEnqueue(m);
}

void AppEngine::stopFromOutside() {
    playMode = 0;
    for (int32_t part = 0; part < kParts; ++part) safeAllNotesOff(part);
    postToPanel({PanelRequestKind::UpdateTransportButtons});
}

}  // namespace tonvaro
