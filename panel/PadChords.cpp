/*
 * Turns a pad into notes by looking up its entry in the engine's padChordScales table and adding
 * the keyboard's base. The table is indexed by scale, set, pad and voice. Chords read sets 1 to 5,
 * while noteForPad reads set 0 in the tablet layout and set 1 on a phone.
 */
#include "panel/PadChords.h"

#include <algorithm>
#include <iterator>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "panel/KeyboardBase.h"

namespace tonvaro {

namespace {

constexpr int32_t kLastScale = 35, kFirstChordSet = 1, kLastChordSet = 5;
constexpr int32_t kPads = 16;
constexpr int32_t kRowSwap = 8;
constexpr int32_t kEmptyBelow = -100;  // table values at or below mark empty voices

}  // namespace

std::array<int32_t, 4> chordForPad(const QBDSP& e, int pad, bool tabletLayout) {
    std::array<int32_t, 4> notes{-1, -1, -1, -1};
    if (pad < 0 || pad >= kPads) return notes;
    const int32_t scale = std::clamp(int32_t(e.getParameter(kPatternScale)), 0, kLastScale);
    const int32_t set = std::clamp(int32_t(e.getParameter(kChordSet)), kFirstChordSet, kLastChordSet);
    // XOR with 8 exchanges the pad rows: pad 10 reads entry 2 and pad 2 reads entry 10.
    const auto& entry = e.padChordScales[scale][set][tabletLayout ? pad ^ kRowSwap : pad];
    const int32_t base = keyboardBase(e).base;  // what a table value of 0 plays
    // Entries from -99 to -1 are real notes below the base; lower ones leave the voice at -1.
    for (size_t v = 0; v < notes.size(); ++v)
        if (entry[v] > kEmptyBelow) notes[v] = base + entry[v];
    return notes;
}

int32_t noteForPad(const QBDSP& e, int pad, bool tabletLayout) {
    constexpr int32_t kOctave = 12;
    pad = std::clamp(pad, 0, kPads - 1);
    const int32_t scale = std::clamp(int32_t(e.getParameter(kPatternScale)), 0, kLastScale);
    const KeyboardBase keyboard = keyboardBase(e);
    if (tabletLayout) return keyboard.base + e.padChordScales[scale][0][pad ^ kRowSwap][0];
    const auto& entry = e.padChordScales[scale][1][pad];
    const bool microtonal = e.getParameter(partParamAddress(e.curPart, kPartMicroScale)) > 0;
    // With a base of 60 and a second voice of 14, the pad plays 62.
    if (!microtonal && scale >= 18 && scale <= 21) return keyboard.base - kOctave + entry[1];
    return keyboard.base + entry[0];
}

}  // namespace tonvaro
