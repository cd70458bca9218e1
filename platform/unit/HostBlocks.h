#pragma once

#include <cstdint>
#include <functional>

#include "platform/unit/RenderEvent.h"

namespace tonvaro {

// The host's musical context: fills what it knows and returns true, or false
// when it has no context. Any out-pointer may be null.
using MusicalContextBlock =
    std::function<bool(double* currentTempo, double* timeSignatureNumerator, long* timeSignatureDenominator,
                       double* currentBeatPosition, long* sampleOffsetToNextBeat, double* currentMeasureDownbeatPosition)>;

// Transport state flags as the host reports them.
enum TransportStateFlags : uint32_t {
    kTransportChanged = 1,
    kTransportMoving = 2,
    kTransportRecording = 4,
    kTransportCycling = 8,
};

// The host's transport state: flags, sample position, cycle start and end in
// beats. Returns false when the host has none. Any out-pointer may be null.
using TransportStateBlock =
    std::function<bool(uint32_t* flags, double* currentSamplePosition, double* cycleStartBeat, double* cycleEndBeat)>;

}  // namespace tonvaro
