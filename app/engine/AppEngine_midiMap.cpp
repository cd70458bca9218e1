// The app's construction step and its learned controller map, kept in the
// app's preferences rather than in a host's saved state.
#include "app/engine/AppEngine.h"
#include "platform/files/UserDefaults.h"

namespace tonvaro {

namespace {

constexpr int32_t kControllers = 128;
constexpr size_t kTableBytes = kControllers * 2;  // 128 little-endian uint16
constexpr const char* kMapKey = "MidiMapping";
constexpr const char* kKindsKey = "MidiMappingTypes";

void copyStored(const files::UserDefaults& defaults, const char* key, Relaxed<uint16_t> (&table)[kControllers]) {
    const plist::Data* bytes = defaults.data(key);
    if (!bytes || bytes->size() < kTableBytes) return;
    for (int32_t c = 0; c < kControllers; ++c)
        table[c] = uint16_t((*bytes)[size_t(2 * c)] | (*bytes)[size_t(2 * c + 1)] << 8);
}

plist::Data tableBytes(const Relaxed<uint16_t> (&table)[kControllers]) {
    plist::Data bytes(kTableBytes);
    for (int32_t c = 0; c < kControllers; ++c) {
        bytes[size_t(2 * c)] = uint8_t(table[c] & 0xFF);
        bytes[size_t(2 * c + 1)] = uint8_t(table[c] >> 8);
    }
    return bytes;
}

}  // namespace

void AppEngine::finishConstruction() { loadMidiMapping(); }

void AppEngine::loadMidiMapping() {
    initMidiMapping();
    const files::UserDefaults& defaults = files::UserDefaults::standard();
    copyStored(defaults, kMapKey, midimap);
    copyStored(defaults, kKindsKey, midimaptypes);
    // A kind this engine does not know acts as an absolute controller.
    for (auto& kind : midimaptypes)
        if (kind > 2) kind = 0;
}

void AppEngine::saveMidiMapping() {
    files::UserDefaults& defaults = files::UserDefaults::standard();
    defaults.set(kMapKey, tableBytes(midimap));
    defaults.set(kKindsKey, tableBytes(midimaptypes));
    defaults.synchronize();
}

}  // namespace tonvaro
