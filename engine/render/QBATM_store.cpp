#include "engine/render/QBATM.h"

#include <algorithm>

namespace tonvaro {

namespace {

// Stored input: a step is either unset or bit 14 with a 14-bit value;
// anything else loads as unset.
uint16_t validStep(uint16_t step) { return (step & 0xC000) == QBATM::kSetBit ? step : 0; }

}  // namespace

void QBATM::markLoaded(one_automation_track& track) {
    if (track.recording) {
        // Loading over a recording ends it; the count must follow, or the
        // object would look as if it were still recording.
        track.recording = false;
        recorderCount = std::max(recorderCount - 1, 0);
    }
    track.bypassed = false;
    track.empty = false;
}

bool QBATM::loadTrack(int32_t code, std::span<const uint16_t> steps) {
    auto* track = findOrTakeTrack(trackCode(code));
    if (!track) return false;
    for (int32_t i = 0; i < trackLength; ++i) track->steps[i] = size_t(i) < steps.size() ? validStep(steps[i]) : 0;
    markLoaded(*track);
    return true;
}

bool QBATM::loadTrack1BarOnly(int32_t code, std::span<const uint16_t> steps, int32_t bar) {
    if (bar < 0 || bar >= trackBars()) return false;
    auto* track = findOrTakeTrack(trackCode(code));
    if (!track) return false;
    uint16_t* barSteps = track->steps + bar * kStepsPerBar;
    for (int32_t i = 0; i < kStepsPerBar; ++i) barSteps[i] = size_t(i) < steps.size() ? validStep(steps[i]) : 0;
    markLoaded(*track);
    return true;
}

bool QBATM::exportTrack(int32_t& code, std::span<const uint16_t>& steps, int32_t& index) const {
    for (int32_t i = std::max(index, 0); i < kTracks; ++i) {
        const auto& track = tracks[i];
        if (track.parameterCode == 0) continue;
        code = track.parameterCode;
        steps = track.empty ? std::span<const uint16_t>{} : std::span<const uint16_t>{track.steps, size_t(trackLength)};
        index = i + 1;
        return true;
    }
    code = 0;
    steps = {};
    return false;
}

std::vector<uint8_t> QBATM::stepsToBytes(std::span<const uint16_t> steps) {
    std::vector<uint8_t> bytes;
    bytes.reserve(steps.size() * 2);
    for (uint16_t step : steps) {
        bytes.push_back(uint8_t(step & 0xFF));
        bytes.push_back(uint8_t(step >> 8));
    }
    return bytes;
}

bool QBATM::loadTrackFromBytes(int32_t code, std::span<const uint8_t> bytes) {
    uint16_t steps[kMaxSteps];
    const size_t count = std::min(bytes.size() / 2, size_t(trackLength));
    for (size_t i = 0; i < count; ++i) steps[i] = uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return loadTrack(code, {steps, count});
}

}  // namespace tonvaro
