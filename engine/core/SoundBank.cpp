#include "engine/core/SoundBank.h"

#include <cstring>

namespace tonvaro {

namespace {

std::string_view storedName(const char (&name)[20]) { return {name, strnlen(name, sizeof name)}; }

}  // namespace

std::string_view one_sf_preset::displayName() const { return storedName(name); }
std::string_view one_sf_sample::displayName() const { return storedName(name); }

SoundBank::SoundBank(std::vector<one_sf_preset> presets, std::vector<one_sf_sample> samples,
                     std::vector<int16_t> frames)
    : presets_(std::move(presets)), samples_(std::move(samples)), frames_(std::move(frames)) {
    frameCount_ = int32_t(frames_.size());
    frames_.resize(frames_.size() + kPaddingFrames, 0);
}

const one_sf_sample* SoundBank::sampleOf(const one_sf_zone& zone) const {
    if (zone.sampleIndex < 0 || size_t(zone.sampleIndex) >= samples_.size()) return nullptr;
    return &samples_[size_t(zone.sampleIndex)];
}

SoundBank::Match SoundBank::sampleZone(int32_t presetNumber, int32_t keyLow) const {
    for (const one_sf_preset& preset : presets_) {
        if (preset.bank != 0 || preset.presetNumber != presetNumber) continue;
        for (const one_sf_zone& zone : preset.zones) {
            if (zone.keyLow == keyLow) return {&preset, &zone, sampleOf(zone)};
        }
    }
    return {};
}

SoundBank::Match SoundBank::instrumentZone(int32_t presetNumber, int32_t note) const {
    for (const one_sf_preset& preset : presets_) {
        if (preset.bank != 1 || preset.presetNumber != presetNumber) continue;
        for (const one_sf_zone& zone : preset.zones) {
            if (zone.keyLow <= note && note <= zone.keyHigh) return {&preset, &zone, sampleOf(zone)};
        }
        return {};
    }
    return {};
}

}  // namespace tonvaro
