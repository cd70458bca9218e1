// User part presets: the current part's sound saved under a name into
// "presets.plist", and removed again. The app is their only writer; the
// plug-ins reload the file when their flag in the options file is raised.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <random>
#include <string_view>

#include "app/engine/AppEngine.h"
#include "engine/core/QBParameters.h"
#include "engine/store/ChangeNotices.h"
#include "engine/store/PartPresetLists.h"
#include "engine/store/SampleCache.h"

namespace tonvaro {

namespace {

constexpr int32_t kFactoryCodes = 0xFFFFFF;  // codes above name a factory preset
constexpr uint64_t kIdentifierBits = 0xFFFFFFFFFFFFull;

// Part parameters that belong to the pattern's mix and sequence, never to a sound.
constexpr std::array<std::string_view, 20> kPatternOnlyKeys{"MUT", "MGR", "EGR", "GRO", "GRV", "GRT", "RNV",
                                                            "MFX", "SND", "PAN", "LVL", "NTL", "SHF", "VEL",
                                                            "VPD", "LST", "COL", "MCS", "MCR", "MCN"};

bool isSoundParameter(std::string_view key) {
    return key.size() == 3 && partParameterByKey(key) &&
           std::find(kPatternOnlyKeys.begin(), kPatternOnlyKeys.end(), key) == kPatternOnlyKeys.end();
}

// The sound of a copied part: its sound parameters, its sample ("smp", "sfo")
// and its slices.
plist::Dictionary soundOf(const plist::Dictionary& part) {
    plist::Dictionary sound;
    for (const auto& [key, value] : part)
        if (isSoundParameter(key) || key.starts_with('s') || key == "Slices") sound.emplace(key, value);
    return sound;
}

// The pool digest a preset names: "smp", or "Sample" in older presets.
const plist::Data* sampleOf(const plist::Dictionary* preset) {
    for (const char* key : {"smp", "Sample"}) {
        auto digest = preset ? preset->find(key) : plist::Dictionary::const_iterator{};
        if (preset && digest != preset->end() && digest->second.data()) return digest->second.data();
    }
    return nullptr;
}

uint64_t hostTicks() { return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()); }

uint64_t utf16UnitSum(std::string_view utf8) {
    uint64_t sum = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = uint8_t(utf8[i]);
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        uint32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + std::size_t(k) < utf8.size(); ++k) point = point << 6 | (utf8[i + k] & 0x3F);
        i += std::size_t(extra) + 1;
        if (point >= 0x10000) sum += 0xD800 + ((point - 0x10000) >> 10) + 0xDC00 + ((point - 0x10000) & 0x3FF);
        else sum += point;
    }
    return sum;
}

// A preset's id: the host clock plus a checksum of its sound and name in
// the low 48 bits, the code's bank above; never 0.
uint64_t presetIdentifier(const plist::Dictionary& preset, uint64_t clock, int32_t code) {
    uint64_t sum = clock;
    for (const auto& [key, value] : preset) {
        const std::optional<double> number = isSoundParameter(key) ? value.number() : std::nullopt;
        if (!number || !std::isfinite(*number)) continue;
        const double scaled = double(float(*number)) * 100000.0;
        sum += uint64_t(int64_t(std::clamp(scaled, -2147483648.0, 2147483647.0)));
    }
    if (auto name = preset.find("NAME"); name != preset.end() && name->second.string())
        sum += utf16UnitSum(*name->second.string());
    const uint64_t id = uint64_t(uint32_t(code) >> 16) << 48 | (sum & kIdentifierBits);
    if (id != 0) return id;
    std::random_device entropy;
    return std::uniform_int_distribution<uint64_t>(1, 0xFFFFFFFFu)(entropy);
}

// The user's list as it stands in memory, when the stored list may be
// replaced: a file that exists but cannot be read may be the user's only
// copy of their presets and is never written over.
std::optional<plist::Array> replaceableUserList() {
    if (!PartPresetLists::readUserPresets()) return std::nullopt;
    const plist::Array* list = QBDSP::userPresetList.array();
    return list ? *list : plist::Array{};
}

}  // namespace

std::optional<uint64_t> AppEngine::savePartPreset(int32_t code) {
    std::optional<plist::Array> list = replaceableUserList();
    if (!list) return std::nullopt;
    plist::Dictionary preset = soundOf(copyPart(curPart));
    const uint64_t clock = hostTicks();
    if (!currentPartPresetName.empty()) preset["NAME"] = currentPartPresetName;
    const uint64_t id = presetIdentifier(preset, clock, code);
    preset["pid"] = int64_t(id);

    const std::size_t index = std::size_t(code & 0xFFFF);
    std::optional<plist::Value> replaced;
    if (index < list->size()) replaced = std::exchange((*list)[index], plist::Value(preset));
    else list->emplace_back(preset);
    plist::Value sorted(std::move(*list));
    PartPresetLists::sortByName(sorted);
    // The file and its references change in one step for the programs that
    // count references from the files.
    auto catalogueHeld = SampleCache::lockCatalogue();
    if (!PartPresetLists::writeUserPresets(sorted)) return std::nullopt;

    // Each stored preset holds one disk reference on its sample.
    if (const plist::Data* sample = sampleOf(&preset)) sampleCache->referenceDiskSample(*sample, +1);
    if (const plist::Data* sample = replaced ? sampleOf(replaced->dictionary()) : nullptr)
        sampleCache->referenceDiskSample(*sample, -1);
    userPresetList = std::move(sorted);
    ChangeNotices(Executable::App).announcePresetsChanged();
    return id;
}

bool AppEngine::deletePartPreset(int32_t code) {
    if (code > kFactoryCodes) return false;
    std::optional<plist::Array> list = replaceableUserList();
    const std::size_t index = std::size_t(code & 0xFFFF);
    if (!list || index >= list->size()) return false;
    const plist::Value removed = (*list)[index];
    list->erase(list->begin() + std::ptrdiff_t(index));
    plist::Value remaining(std::move(*list));
    auto catalogueHeld = SampleCache::lockCatalogue();
    if (!PartPresetLists::writeUserPresets(remaining)) return false;

    if (const plist::Data* sample = sampleOf(removed.dictionary())) sampleCache->referenceDiskSample(*sample, -1);
    userPresetList = std::move(remaining);
    currentPartPresetName.clear();
    // The plug-ins still list the removed preset, whose sample may leave the pool.
    ChangeNotices(Executable::App).announcePresetsChanged();
    return true;
}

}  // namespace tonvaro
