#pragma once

#include <cstdint>

#include "engine/core/one_part_param.h"
#include "engine/core/one_voice.h"
#include "platform/rt.h"

namespace tonvaro {

class SoundBank;

// Sets up a voice's sample source for a factory-bank part type: a sample
// k × 256 + m (the zone with key low m of bank-0 preset k - 1) or an
// instrument 0x8000 + n (the zone of bank-1 preset n whose key range holds
// the note). Fills the frames, sample bounds, region, loop, level, rate
// coefficient, pitch and sample modes; without such a zone or sample the
// source stays as it is, empty and silent. `rateCoefficient` is the
// engine's k1_SAMPLERATE_OVERSAMPLE.
TONVARO_RT void startBankSound(one_pcm_state& pcm, const one_part_param& record, int32_t key, const SoundBank& bank,
                               float rateCoefficient);

}  // namespace tonvaro
