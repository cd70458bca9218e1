#include "engine/render/QBATM.h"

#include <algorithm>

#include "engine/core/AddressSpace.h"
#include "engine/core/QBParameters.h"

namespace tonvaro {

namespace {

constexpr int32_t kHighestAddress = 0x7FFF;  // above are command codes, never automated
constexpr int32_t kPatternAddressBase = int32_t(kPatternParamBase);

}  // namespace

QBATM::QBATM(QBDSP* owner, int32_t part) : partIndex(part), engine(owner) {}

QBATM::QBATM(QBDSP* owner, int32_t steps, SongAutomation) : songLevel(true), engine(owner) {
    // Whole bars only, within the storage.
    trackLength = std::clamp(steps, kStepsPerBar, kMaxSteps) / kStepsPerBar * kStepsPerBar;
}

uint16_t QBATM::encodeStep(float value) {
    // Values outside 0..1 (or NaN) would overflow the 14 value bits or make
    // the conversion undefined; they are held to the range.
    if (!(value >= 0)) value = 0;
    if (value > 1) value = 1;
    return uint16_t(uint16_t(value * float(kValueMask)) | kSetBit);
}

int32_t QBATM::trackCode(int32_t address) const {
    if (address <= 0 || address > kHighestAddress) return 0;
    const bool partNumber = address < kPatternAddressBase && !songLevel;
    const int32_t code = partNumber ? (address & 0x3F) : address;
    const one_parameter* row = partNumber ? partParameterByNumber(code) : parameterByNumber(QBParam(code));
    return row ? code : 0;
}

void QBATM::clear() {
    for (auto& track : tracks) track = one_automation_track{};
    recorderCount = 0;
}

void QBATM::copyFrom(const QBATM& source) {
    if (&source == this) return;
    std::copy(std::begin(source.tracks), std::end(source.tracks), std::begin(tracks));
    partIndex = source.partIndex;
    recorderCount = source.recorderCount;
    trackLength = source.trackLength;
    songLevel = source.songLevel;
    songIndex = source.songIndex;
    songEntry = source.songEntry;
}

void copyAutomator(QBATM& target, const QBATM& source) { target.copyFrom(source); }

one_automation_track* QBATM::findTrack(int32_t code) {
    if (code == 0) return nullptr;
    for (auto& track : tracks) {
        if (track.parameterCode == code) return &track;
    }
    return nullptr;
}

const one_automation_track* QBATM::findTrack(int32_t code) const {
    return const_cast<QBATM*>(this)->findTrack(code);
}

one_automation_track* QBATM::findOrTakeTrack(int32_t code) {
    if (code == 0) return nullptr;
    if (auto* track = findTrack(code)) return track;
    for (auto& track : tracks) {
        if (track.parameterCode == 0) {
            track = one_automation_track{};
            track.parameterCode = code;
            return &track;
        }
    }
    return nullptr;
}

std::span<uint16_t> QBATM::getAutomationForParam(int32_t code) {
    auto* track = findTrack(trackCode(code));
    if (!track) return {};
    return {track->steps, size_t(trackLength)};
}

std::span<const uint16_t> QBATM::getAutomationForParam(int32_t code) const {
    return const_cast<QBATM*>(this)->getAutomationForParam(code);
}

void QBATM::bypassParameter(int32_t code, bool bypassed) {
    auto* track = findTrack(trackCode(code));
    if (track && !track->recording) track->bypassed = bypassed;
}

void QBATM::writeParameterToStep(int32_t code, float value, int32_t step) {
    if (step < 0 || step >= trackLength) return;
    if (code <= 0 || (code & int32_t(kClassBits))) return;  // part parameters only
    auto* track = findOrTakeTrack(trackCode(code));
    if (!track) return;
    track->steps[step] = encodeStep(value);
    track->empty = false;
}

int32_t QBATM::usedTrackCount() const {
    return int32_t(std::count_if(std::begin(tracks), std::end(tracks),
                                 [](const one_automation_track& track) { return track.parameterCode != 0; }));
}

}  // namespace tonvaro
