#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/QBDSP.h"

namespace tonvaro::test {

// The voices of a pad's chord (its notes without the empty ones) and those
// of them that sound on `part`.
struct ChordVoices {
    std::vector<int32_t> notes, sounding;
};

inline ChordVoices chordVoices(const QBDSP& engine, const std::array<int32_t, 4>& chord, int32_t part) {
    ChordVoices voices;
    for (int32_t note : chord) {
        if (note < 0) continue;
        voices.notes.push_back(note);
        if (engine.isNoteSounds(note, part)) voices.sounding.push_back(note);
    }
    return voices;
}

}  // namespace tonvaro::test
