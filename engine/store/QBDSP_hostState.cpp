// The host's saved state of the plug-in's pattern ("AuState"): taking it
// from the sounding bank and the plug-in's own slot, and applying it, with
// the samples it carries, to this device's store and sample pool.
#include <cmath>
#include <set>

#include "engine/core/QBDSP.h"
#include "engine/store/HostPatternState.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/SampleCache.h"
#include "engine/store/SampleCacheEntry.h"
#include "engine/store/SampleCacheRecord.h"
#include "engine/store/TAVFile.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/crypto/Base64.h"
#include "platform/plist/Plist.h"

namespace tonvaro {

std::mutex getFullCurrentPatternStateAULock;
std::mutex putFullCurrentPatternStateAULock;

namespace {

constexpr int32_t kSavedSlot = -4;     // the current pattern as taken for the host
constexpr int32_t kRestoredSlot = -5;  // the current pattern of a restored state
constexpr int32_t kRestoredOwnSlot = -6;
constexpr std::size_t kDigestBytes = 16;

const plist::Value* entry(const plist::Dictionary& d, std::string_view key) {
    auto it = d.find(std::string(key));
    return it == d.end() ? nullptr : &it->second;
}

// A pattern code a state may restore: a user or factory pattern, the
// plug-in's own slot, or none (-1). Anything else refuses the state.
std::optional<int32_t> restorableCode(const plist::Value& value) {
    auto number = value.number();
    if (!number || !std::isfinite(*number) || *number != std::trunc(*number) || std::fabs(*number) > 1e9)
        return std::nullopt;
    const auto code = int32_t(*number);
    if (code == patterncodes::kNone || code == patterncodes::kOwnSlot) return code;
    if (code >= 0 && TAVPresetManager::isValidCode(code)) return code;
    return std::nullopt;
}

// The sample dictionaries of the samples the patterns name, one per digest.
plist::Array samplesNamedBy(SampleCache& pool, const std::vector<plist::Dictionary>& patterns) {
    plist::Array samples;
    std::set<std::string> seen;
    for (const plist::Dictionary& pattern : patterns) {
        for (const auto& [key, value] : pattern) {
            const plist::Data* digest = value.data();
            if (key.find("smp") == std::string::npos || !digest || digest->size() != kDigestBytes) continue;
            if (!seen.insert(crypto::base64Encode(*digest)).second) continue;
            if (auto sample = pool.obtainSampleWithHash(*digest)) samples.emplace_back(std::move(*sample));
        }
    }
    return samples;
}

// A sample dictionary of the state reduced to the pool's keys, when its
// fields agree and its digest is its own: a sample filed under a wrong digest
// would sound wherever that digest is named on this device.
std::optional<plist::Dictionary> checkedSample(const plist::Dictionary& sample) {
    auto record = SampleCacheRecord::from(sample);
    if (!record) return std::nullopt;
    const plist::Data digest = SampleCache::computeHashForSample(record->data, record->name);
    if (!std::equal(digest.begin(), digest.end(), record->hash.begin(), record->hash.end())) return std::nullopt;
    plist::Dictionary kept{{"name", record->name},
                           {"data", plist::Data(record->data.begin(), record->data.end())},
                           {"hash", digest},
                           {"rate", record->rate},
                           {"length", record->length}};
    if (record->waves != 0) kept["waves"] = record->waves;
    return kept;
}

// Writes the samples new to this device into the pool, unreferenced; those
// the plug-in's own slot names are also loaded, with no holder.
void restoreSamples(QBDSP& e, const plist::Array& samples) {
    SampleCache& pool = *e.sampleCache;
    auto held = SampleCache::lockCatalogue();
    plist::Dictionary catalog = pool.getSamplePoolCatalog();
    for (const plist::Value& value : samples) {
        const plist::Dictionary* given = value.dictionary();
        auto sample = given ? checkedSample(*given) : std::nullopt;
        if (!sample) continue;
        const plist::Data& digest = *sample->at("hash").data();
        const std::string key = crypto::base64Encode(digest);
        if (catalog.contains(key)) continue;
        const std::filesystem::path file = TAVFile::randomFileNameInFolder(SampleCache::poolFolder(), "plist");
        if (!plist::writeFileAtomic(file, *sample)) continue;
        catalog[key] = SampleCacheEntry{file.stem().string(), 0, false}.toValue();
        if (!pool.writeSamplePoolCatalog(catalog)) {
            catalog.erase(key);
            TAVFile::deleteFile(file);
            continue;
        }
        if (e.au_sample_hashes.contains(key)) pool.releaseSample(pool.openSampleByHash(digest));
    }
}

}  // namespace

std::optional<plist::Dictionary> QBDSP::getFullCurrentPatternStateAU() {
    if (globals.SSongMode != 0 || patterncodes::isSongPosition(patternNumber) || !QBPatterns) return std::nullopt;
    std::lock_guard lock(getFullCurrentPatternStateAULock);
    savePattern(kSavedSlot);

    plist::Dictionary state{{std::string(hoststate::kPatternNumber), int64_t(patternNumber)}};
    if (!patternName.empty()) state[std::string(hoststate::kPatternName)] = patternName;
    const std::vector<plist::Dictionary> patterns{QBPatterns->exportPreset(kSavedSlot),
                                                  TAVPresetManager::exportLocalPreset(au_preset)};
    if (plist::Array samples = samplesNamedBy(*sampleCache, patterns); !samples.empty())
        state[std::string(hoststate::kSamples)] = std::move(samples);
    state[std::string(hoststate::kPatternArray)] = plist::Array(patterns.begin(), patterns.end());
    return state;
}

int32_t QBDSP::putFullCurrentPatternStateAU(const plist::Dictionary& state) {
    if (globals.SSongMode != 0 || !QBPatterns) return 0;
    std::optional<int32_t> number;
    if (const plist::Value* given = entry(state, hoststate::kPatternNumber)) {
        number = restorableCode(*given);
        if (!number) return 0;
    }
    const plist::Value* patternArray = entry(state, hoststate::kPatternArray);
    const plist::Array* patterns = patternArray ? patternArray->array() : nullptr;
    if (!patterns) return 0;

    std::lock_guard lock(putFullCurrentPatternStateAULock);
    const plist::Dictionary* current = !patterns->empty() ? (*patterns)[0].dictionary() : nullptr;
    const plist::Dictionary* ownSlot = patterns->size() > 1 ? (*patterns)[1].dictionary() : nullptr;
    if (current) QBPatterns->importPreset(kRestoredSlot, *current);
    if (ownSlot) {
        QBPatterns->importPreset(kRestoredOwnSlot, *ownSlot);
        TAVPresetManager::copyPreset(QBPatterns->presetForCode(kRestoredOwnSlot), &au_preset);
        retainAuPresetSamples();
    }
    if (const plist::Value* samples = entry(state, hoststate::kSamples); samples && samples->array())
        restoreSamples(*this, *samples->array());

    // Without its current pattern the state replaces nothing that sounds:
    // the restore slot may still hold an older state's pattern.
    if (!current) return 1;
    // The switch names the pattern from its "XNAM".
    const plist::Value* name = entry(state, hoststate::kPatternName);
    QBPatterns->setStringForKey(kRestoredSlot, "XNAM", name && name->string() ? *name->string() : std::string());
    loadDuduvaPattern(kRestoredSlot);
    safeSwitchPattern();
    if (number) patternNumber = goToPattern = *number;
    return 1;
}

}  // namespace tonvaro
