#include "engine/core/QBDSP.h"

namespace tonvaro {

// What the user interface asks about the voices: pad lights, the polyphony
// meter, the wavetable and sample cursors. Read from the main thread without
// locks; a stale answer only shows one frame late. The pads' questions and
// the parts' play positions read what the render thread published at the
// end of a span.

namespace {

// Sounding for the pads: the stage that shapes the level (the ADSR under an
// amplitude envelope, else the gate) is attacking, decaying or open.
bool sounds(const one_voice& voice) {
    if (!voice.on) return false;
    const bool envelopeShapesLevel = voice.partParam && voice.partParam->ampEG != 0;
    const int32_t stage = envelopeShapesLevel ? voice.adsrEnv.ADSR : voice.ampEnv.ADSR;
    return (stage & 3) != 0;
}

constexpr int kPartShift = 24;
constexpr int32_t kNoteMask = (1 << kPartShift) - 1;

int32_t soundingKey(int32_t part, int32_t note) { return (part + 1) << kPartShift | (note & kNoteMask); }

// Any published voice of the part whose note passes `matches`.
template <typename Matches>
bool anySounds(const QBDSP& engine, int32_t part, Matches matches) {
    for (const auto& published : engine.soundingNotes) {
        const int32_t key = published;
        if ((key >> kPartShift) == part + 1 && matches(key & kNoteMask)) return true;
    }
    return false;
}

// The lowest record with `on` of the part that passes `qualifies`, or null.
template <typename Qualifies>
const one_voice* firstOnVoice(const QBDSP& engine, int32_t part, Qualifies qualifies) {
    for (const one_voice& voice : engine.tavVoice)
        if (voice.on && voice.part == part && qualifies(voice)) return &voice;
    return nullptr;
}

}  // namespace

int32_t QBDSP::voicesBusy() const {
    int32_t count = 0;
    for (const one_voice& voice : tavVoice) count += voice.on;
    return count;
}

void QBDSP::publishPlayState() {
    uint32_t parts = 0;
    for (int i = 0; i < kVoices; ++i) {
        const one_voice& voice = tavVoice[i];
        const bool on = sounds(voice) && voice.part >= 0 && voice.part < kParts;
        soundingNotes[i] = on ? soundingKey(voice.part, voice.note) : 0;
        if (on) parts |= 1u << voice.part;
    }
    soundingParts = uint16_t(parts);
    for (int p = 0; p < kParts; ++p) {
        const one_part_param& part = partRecord(p);
        publishedCursor[p] = part.cursor;
        publishedCursorPage[p] = int32_t(part.cursor_page);
    }
}

double QBDSP::playingStep(int32_t part) const { return part >= 0 && part < kParts ? publishedCursor[part].load() : 0; }

int32_t QBDSP::playingBar(int32_t part) const {
    return part >= 0 && part < kParts ? publishedCursorPage[part].load() : 0;
}

bool QBDSP::isPartSounds(int32_t part) const {
    return part >= 0 && part < kParts && (soundingParts.load() >> part & 1) != 0;
}

bool QBDSP::isNoteSounds(int32_t key, int32_t part) const {
    if (key < 0 || key > kNoteMask) return false;
    return anySounds(*this, part, [key](int32_t note) { return note == key; });
}

bool QBDSP::isSliceSounds(int32_t slice, int32_t part) const {
    if (slice == 0) return false;
    return anySounds(*this, part, [slice](int32_t note) { return (note >> 8) == slice; });
}

bool QBDSP::isSampleSounds(const one_cached_sample* sample) const {
    if (!sample) return false;
    for (const one_voice& voice : tavVoice)
        if (voice.on && voice.sample == sample) return true;
    return false;
}

float QBDSP::getPartWavepos(int32_t part) const {
    const one_voice* voice = firstOnVoice(*this, part, [](const one_voice&) { return true; });
    if (!voice || voice->pcm.waves == 0) return -1;
    // The wavetable player keeps its glided position in this filter state.
    return voice->fXFM_BP.LP;
}

float QBDSP::getSamplePlayCursorForPart(int32_t part) const {
    const one_voice* voice = firstOnVoice(*this, part, [](const one_voice& v) { return v.pcm.data != nullptr; });
    if (!voice) return -1;
    const one_pcm_state& pcm = voice->pcm;
    const float span = float(pcm.sampleEnd) - float(pcm.sampleStart);
    return span > 0 ? (float(pcm.pos) - float(pcm.sampleStart)) / span : 0.0f;
}

}  // namespace tonvaro
