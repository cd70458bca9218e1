// Emptying a pattern slot to the initial pattern, and the record of the
// samples the plug-in's own slot uses.
#include "engine/core/QBDSP.h"
#include "engine/store/InitialPattern.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/PatternKeys.h"
#include "engine/store/SampleCache.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/crypto/Base64.h"

namespace tonvaro {

namespace {

constexpr int32_t kOwnSlotStaging = TAVPresetManager::kAuStagingCode;
constexpr std::size_t kDigestBytes = 16;

}  // namespace

bool QBDSP::initPattern(int32_t code) {
    if (!QBPatterns) return false;
    TAVPresetManager& store = *QBPatterns;
    if (code == patterncodes::kOwnSlot) {
        au_preset.clear();
        importInitialPattern(store, kOwnSlotStaging);
        TAVPresetManager::copyPreset(store.presetForCode(kOwnSlotStaging), &au_preset);
        retainAuPresetSamples();
        return true;
    }
    if (!patterncodes::isUserSlot(code)) return false;
    // The file goes first: when it cannot be removed, the slot and the
    // sample references keep matching it. Both change in one step for the
    // programs that count references from the files.
    auto catalogueHeld = SampleCache::lockCatalogue();
    const std::vector<plist::Data> replaced = PatternFiles::samplesNamedBy(code);
    if (!PatternFiles::deleteUserPattern(code)) return false;
    for (const plist::Data& sample : replaced) sampleCache->referenceDiskSample(sample, -1);
    importInitialPattern(store, code);
    return true;
}

void QBDSP::retainAuPresetSamples() {
    au_sample_hashes.clear();
    for (const TAVItem& item : au_preset.items()) {
        if (patternkeys::isSampleKey(item.keyView()) && item.dataValue && item.dataValue->size() == kDigestBytes)
            au_sample_hashes[crypto::base64Encode(*item.dataValue)] = 1;
    }
}

}  // namespace tonvaro
