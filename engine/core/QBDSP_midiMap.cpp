#include <cstdint>
#include <utility>

#include "engine/core/AudioUnitServices.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"

namespace tonvaro {

// The controller map (controller -> parameter address or command code, and
// the controller's kind), its stored form in the unit's settings, and MIDI
// learn. All of this runs on the main thread; the render thread reads the
// map and updates the learn fields, which are relaxed atomics, so an entry
// or field is always seen whole.

namespace {

constexpr int32_t kControllers = 128;
constexpr size_t kStoredTableBytes = kControllers * 2;  // 128 little-endian uint16
constexpr uint16_t kHighestKind = 2;
constexpr const char* kMapKey = "midiMapping";
constexpr const char* kKindsKey = "midiMappingTypes";

// Controller -> part parameter number (1-48) or pattern address; kind 0.
constexpr std::pair<uint8_t, uint16_t> kDefaultMap[] = {
    {1, kPartModDepth}, {7, kPartLevel}, {10, kPartPan}, {71, kPartReso},
    {72, kPartRelease}, {73, kPartAttack}, {74, kPartCutoff}, {75, kPartDecay},
    {76, kPartSustain}, {80, kPartPitch}, {81, kPartGlide}, {82, kPartEdit1},
    {83, kPartFilterEnv}, {84, kPartEdit2}, {85, kPartModDepth}, {86, kPartModSpeed},
    {87, kPartIfxEdit}, {88, kPartSend}, {104, kPartIfxOn}, {105, kPartMfxOn},
    {102, kMfxX}, {103, kMfxY}, {106, kMfxOn},
};

plist::Data tableBytes(const Relaxed<uint16_t> (&table)[kControllers]) {
    plist::Data bytes(kStoredTableBytes);
    for (int32_t c = 0; c < kControllers; ++c) {
        const uint16_t value = table[c];
        bytes[size_t(2 * c)] = uint8_t(value & 0xFF);
        bytes[size_t(2 * c + 1)] = uint8_t(value >> 8);
    }
    return bytes;
}

// The stored table, when it is whole: data of anything but 256 bytes is not
// a table this engine wrote, and leaves the one in memory as it is.
const plist::Data* storedTable(const plist::Dictionary& settings, const char* key) {
    auto it = settings.find(key);
    if (it == settings.end()) return nullptr;
    const plist::Data* bytes = it->second.data();
    return bytes && bytes->size() == kStoredTableBytes ? bytes : nullptr;
}

uint16_t storedEntry(const plist::Data& bytes, int32_t controller) {
    return uint16_t(bytes[size_t(2 * controller)] | bytes[size_t(2 * controller + 1)] << 8);
}

}  // namespace

void QBDSP::initMidiMapping() {
    for (int32_t c = 0; c < kControllers; ++c) {
        midimap[c] = 0;
        midimaptypes[c] = 0;
    }
    for (const auto& [controller, address] : kDefaultMap) midimap[controller] = address;
}

void QBDSP::loadMidiMapping() {
    initMidiMapping();
    if (!audioUnit) return;
    const plist::Dictionary& settings = audioUnit->unitSettings();
    if (const plist::Data* map = storedTable(settings, kMapKey)) {
        for (int32_t c = 0; c < kControllers; ++c) midimap[c] = storedEntry(*map, c);
    }
    if (const plist::Data* kinds = storedTable(settings, kKindsKey)) {
        for (int32_t c = 0; c < kControllers; ++c) {
            const uint16_t kind = storedEntry(*kinds, c);
            midimaptypes[c] = kind <= kHighestKind ? kind : 0;  // an unknown kind acts as absolute
        }
    }
}

void QBDSP::saveMidiMapping() {
    if (!audioUnit) return;
    plist::Dictionary& settings = audioUnit->unitSettings();
    settings[kMapKey] = tableBytes(midimap);
    settings[kKindsKey] = tableBytes(midimaptypes);
}

void QBDSP::startMidiLearn(int32_t address) {
    // The learn fields first, the target last: the render thread starts
    // learning only once it sees the target.
    midiLearnCC = 0;
    resetMidiLearnDetection();
    midiLearnParameter = address;
}

void QBDSP::resetMidiLearnDetection() {
    midiLearnCCType = 0;
    midiLearnSum64 = 0;
    midiLearnSum0 = 0;
    midiLearnSumN = 0;
    midiLearnMinTime = 100;
    midiLearnLastTime = 0;
}

void QBDSP::confirmMidiLearn() {
    const int32_t address = midiLearnParameter;
    const int32_t controller = midiLearnCC;
    const int32_t kind = midiLearnCCType;
    midiLearnParameter = 0;  // disarmed first, so the render thread stops learning
    if (address >= 1 && controller >= 1 && controller < kControllers && kind >= 0 && kind <= kHighestKind) {
        // One controller per target: the learned one replaces the others.
        for (int32_t c = 0; c < kControllers; ++c) {
            if (midimap[c] != uint16_t(address)) continue;
            midimap[c] = 0;
            midimaptypes[c] = 0;
        }
        midimap[controller] = uint16_t(address);
        midimaptypes[controller] = uint16_t(kind);
    }
    startMidiLearn(0);
}

}  // namespace tonvaro
