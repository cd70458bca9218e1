// What the app loads once per process beyond the engine's shared content,
// and the freeing of sample cache slots nothing uses any more.
#include <algorithm>
#include <limits>
#include <string>
#include <mutex>

#include "app/engine/AppEngine.h"
#include "engine/store/SampleCache.h"
#include "engine/store/SoundCatalogue.h"

namespace tonvaro {

namespace {

plist::Value* entry(plist::Value* dictionary, const std::string& key) {
    plist::Dictionary* entries = dictionary ? dictionary->dictionary() : nullptr;
    auto it = entries ? entries->find(key) : plist::Dictionary::iterator{};
    return entries && it != entries->end() ? &it->second : nullptr;
}

plist::Array* loadFolderItems(plist::Value& catalogue) {
    plist::Value* items = entry(entry(&catalogue, std::to_string(SoundCatalogue::kLoadGroup)), "I");
    return items ? items->array() : nullptr;
}

// Puts the outside app's import right after "Open Sample..." in the "Load"
// folder; a catalogue without that folder (no sound bank) is left alone.
void addAudioStorageImport(plist::Value& catalogue) {
    plist::Array* list = loadFolderItems(catalogue);
    if (!list) return;
    auto openSample = std::ranges::find_if(list->begin(), list->end(), [](const plist::Value& item) {
        const plist::Value* code = item.find("#");
        return code && code->number() == double(SoundCatalogue::kOpenSampleCode);
    });
    plist::Dictionary import{{"N", plist::Value(AppEngine::kAudioStorageImportLabel)},
                             {"#", plist::Value(AppEngine::kAudioStorageImportCode)}};
    list->emplace(openSample == list->end() ? list->end() : openSample + 1, std::move(import));
}

}  // namespace

void AppEngine::loadSoundBank(const std::string& resourceName) {
    QBDSP::loadSoundBank(resourceName);
    addAudioStorageImport(pcmSampleList);
}

// The engine's construction has loaded the bank, the pattern store, the
// user patterns, the part presets and the grooves (the app's notices left
// as they are); the app adds its sound menu entry and its songs.
void AppEngine::loadAppSharedContent() {
    static std::once_flag loaded;
    std::call_once(loaded, [this] {
        addAudioStorageImport(pcmSampleList);
        loadSongs();
    });
}

void AppEngine::freeUnusedCache() {
    // Every release happened before "never": only the holder and voice tests remain.
    sampleCache->freeCacheOlderThan(std::numeric_limits<double>::infinity());
}

}  // namespace tonvaro
