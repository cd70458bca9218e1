#include "engine/render/BankSoundStart.h"

#include <algorithm>
#include <cmath>

#include "engine/core/PartTypes.h"
#include "engine/core/SoundBank.h"
#include "engine/render/QBMOD.h"

namespace tonvaro {

namespace {

constexpr int32_t kCoarseLoopUnit = 32768;

bool isInstrument(int32_t partType) { return (partType & kTypeGroupBits) == kBankInstrumentType; }

float fraction(float x) { return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f; }

// The header's loop moved by the zone's offsets, held inside the sample so
// that no zone can send playback outside its frames.
void setLoop(one_pcm_state& pcm, const one_sf_zone& zone, const one_sf_sample& sample) {
    auto moved = [&](int32_t point, int32_t fine, int32_t coarse) {
        const int64_t p = int64_t(point) + fine + int64_t(kCoarseLoopUnit) * coarse;
        return int32_t(std::clamp<int64_t>(p, sample.start, sample.end));
    };
    pcm.loopStart = moved(sample.loopStart, zone.loopStartOffset, zone.loopStartCoarse);
    pcm.loopEnd = std::max(pcm.loopStart, moved(sample.loopEnd, zone.loopEndOffset, zone.loopEndCoarse));
}

// "Osc Edit 1" (with the modulator's edit at the first point) picks where
// the region starts, "Osc Edit 2" how long it lasts; the loop follows it.
void setKnobRegion(one_pcm_state& pcm, const one_part_param& record) {
    const float edit = record.partEdit1 + (record.modulator ? record.modulator->getOscEditAtPoint(0) : 0.0f);
    const float a = fraction(edit) * 0.999f;
    const float b = fraction(record.partEdit2) * fraction(record.partEdit2) * 0.999f + 0.001f;
    const float length = float(pcm.sampleEnd - pcm.sampleStart);
    pcm.regionStart = pcm.sampleStart + int32_t(length * a);
    pcm.regionEnd = pcm.sampleStart + int32_t(length * std::min(a + b, 1.0f));
    pcm.loopStart = pcm.regionStart;
    pcm.loopEnd = pcm.regionEnd;
}

// Semitones from the zone's root: the key number counts from 60, else the
// zone's root key, else the sample's own root pitch; plus the tuning.
float pitchOf(const one_sf_zone& zone, const one_sf_sample& sample, int32_t note, bool useKeyNumber) {
    const int32_t root = useKeyNumber && zone.keyNumber >= 0 ? 60 : zone.rootKey >= 0 ? zone.rootKey : sample.rootPitch;
    return float(note - root) + float(sample.pitchCorrection) / 100.0f + float(zone.fineTune) / 100.0f +
           float(zone.coarseTune);
}

}  // namespace

void startBankSound(one_pcm_state& pcm, const one_part_param& record, int32_t key, const SoundBank& bank,
                    float rateCoefficient) {
    const int32_t type = record.partType;
    const int32_t note = key & 0x7F;
    const bool instrument = isInstrument(type);
    if (!instrument && !isBankSampleType(type)) return;  // names no bank sound
    const SoundBank::Match match =
        instrument ? bank.instrumentZone(type & 0xFF, note) : bank.sampleZone(((type >> 8) & 0x7F) - 1, type & 0xFF);
    if (!match.sample) return;
    const one_sf_zone& zone = *match.zone;
    const one_sf_sample& sample = *match.sample;

    pcm.data = bank.sampleData();
    pcm.sampleStart = pcm.regionStart = sample.start;
    pcm.sampleEnd = pcm.regionEnd = sample.end;
    setLoop(pcm, zone, sample);
    pcm.gain = match.preset->gain * zone.gain;
    pcm.coeff = float(sample.sampleRate) * rateCoefficient * 65536.0f;
    pcm.pitch = pitchOf(zone, sample, note, !instrument);
    pcm.sampleModes = zone.sampleModes;
    if (instrument) {
        pcm.pos = sample.start;
        return;
    }
    if (record.editKnobsMode != 0) setKnobRegion(pcm, record);
    if (record.editKnobsMode == 1) pcm.sampleModes = record.loop & 1;
}

}  // namespace tonvaro
