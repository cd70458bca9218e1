#pragma once

#include "engine/core/one_osc_setup.h"
#include "engine/core/one_part_param.h"
#include "platform/rt.h"

namespace tonvaro {

// Conversions from a part's parameter values to the synthesis settings the
// renderers read many times per block.

// Recomputes the filter damping and the resonance loudness corrector from the
// filter type and resonance; returns the new corrector.
TONVARO_RT float precompute_Q(one_part_param& part);

// Recomputes the two noise-colour filters from a control value (clamped to 0..1):
// the lower half opens the low-pass, the upper half raises the high-pass.
TONVARO_RT void setNoiseFilter(one_part_param& part, float x);

// Recomputes the super-saw frequency ratios from the set-up's detune.
TONVARO_RT void computeSuperSawDetune(one_osc_setup& osc);

// Sets the super-saw centre and side weights from a mix value.
TONVARO_RT void setSuperSawMix(one_osc_setup& osc, float mix);

// Envelope stage time in seconds (0 to 15) for a control value 0..1.
TONVARO_RT float envelopeStageSeconds(float v);

// The level law shared by "Part Level" and "Pattern gain".
TONVARO_RT float levelLaw(float v);

// Fills both oscillator set-ups of a synthesizer part type (0-82); other codes
// leave the set-ups as they are. The edit values are re-applied by the caller.
TONVARO_RT void setupOscillatorsForType(one_part_param& part);

}  // namespace tonvaro
