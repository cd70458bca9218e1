/*
 * Builds the sound browser's tree from three sources: the fixed synthesizer names, the wavetable
 * files in a folder and the presets of a loaded bank. Small helpers make the item and group
 * dictionaries, and build files each group under its number as a decimal string. Nothing is
 * cached, so a changed folder or bank shows only after another build.
 */
#include "engine/store/SoundCatalogue.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

#include "engine/core/QBParameters.h"
#include "engine/core/SoundBank.h"

namespace tonvaro {

namespace {

plist::Dictionary item(std::string name, int32_t code) {
    return plist::Dictionary{{"N", plist::Value(std::move(name))}, {"#", plist::Value(code)}};
}

plist::Dictionary group(std::string name, int32_t code, plist::Array items) {
    return plist::Dictionary{
        {"N", plist::Value(std::move(name))}, {"#", plist::Value(code)}, {"I", plist::Value(std::move(items))}};
}

plist::Array synthesizerTypes() {
    plist::Array items;
    for (const auto& [type, name] : synthNames()) items.emplace_back(item(name, type));
    return items;
}

// The unsigned char parameter matters: std::tolower is undefined for negative values other than
// EOF.
std::string lowerCase(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

plist::Array wavetables(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overloads a missing or unreadable folder gives an empty list instead of
    // an exception, and a failure midway keeps the names found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        if (lowerCase(path.extension().string()) == ".tvw") names.push_back(path.stem().string());
    }
    // Directory order is unspecified; sorting makes the list repeatable.
    std::ranges::sort(names);
    plist::Array items;
    for (std::string& name : names) items.emplace_back(item(std::move(name), SoundCatalogue::kWavetableCode));
    return items;
}

// When several presets share a bank and number, the first wins. The pointer refers into the bank's
// own presets.
const one_sf_preset* firstPreset(const SoundBank& bank, int bankNumber, int32_t presetNumber) {
    for (const one_sf_preset& preset : bank.presets()) {
        if (preset.bank == bankNumber && preset.presetNumber == presetNumber) return &preset;
    }
    return nullptr;
}

// Items in key-low order; only key lows below the zone count are listed.
plist::Array sampleItems(const SoundBank& bank, const one_sf_preset& preset, int32_t group) {
    plist::Array items;
    const auto& zones = preset.zones;
    for (int32_t m = 0; m < int32_t(zones.size()); ++m) {
        // With three zones at key lows 0, 1 and 60, m runs from 0 to 2 and finds the first two. Of
        // zones sharing a key low, only the first is offered.
        auto zone = std::ranges::find(zones, m, &one_sf_zone::keyLow);
        if (zone == zones.end()) continue;
        const auto samples = bank.samples();
        // A zone without a sample would only play silence: not offered.
        if (zone->sampleIndex < 0 || size_t(zone->sampleIndex) >= samples.size()) continue;
        // The code packs group and key low: group 3 with m 2 gives 770.
        items.emplace_back(item(std::string(samples[size_t(zone->sampleIndex)].displayName()), group * 256 + m));
    }
    return items;
}

}  // namespace

plist::Value SoundCatalogue::build(const SoundBank& bank, const std::filesystem::path& wavesFolder) {
    plist::Dictionary catalogue;
    auto add = [&](int32_t key, plist::Dictionary entry) { catalogue[std::to_string(key)] = std::move(entry); };

    add(0, group("Osc", 0, synthesizerTypes()));
    add(kWavetableCode, group("Waves", kWavetableCode, wavetables(wavesFolder)));
    // Group numbers run one ahead of preset numbers because "0" is taken by the synthesizer types:
    // preset 0 becomes group "1".
    for (int32_t k = 1; k <= 127; ++k) {
        if (const one_sf_preset* preset = firstPreset(bank, 0, k - 1))
            add(k, group(std::string(preset->displayName()), k, sampleItems(bank, *preset, k)));
    }
    plist::Array instruments;
    for (int32_t n = 0; n <= 127; ++n) {
        if (const one_sf_preset* preset = firstPreset(bank, 1, n))
            instruments.emplace_back(item(std::string(preset->displayName()), kInstrumentCode | n));
    }
    if (!instruments.empty()) add(kInstrumentsGroup, group("Instrum", kInstrumentsGroup, std::move(instruments)));
    add(kLoadGroup, group("Load", kLoadGroup, plist::Array{plist::Value(item("Open Sample...", kOpenSampleCode))}));
    return plist::Value(std::move(catalogue));
}

}  // namespace tonvaro
