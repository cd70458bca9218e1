#pragma once

#include <string>
#include <vector>

#include "tools/factorycontent/FactorySource.h"
#include "tools/factorycontent/LineTokens.h"

// The two ways a source writes steps. A row shorter than the pattern repeats
// until it fills all `totalSteps` steps; a longer one is an error.
//
// Hit rows ("steps x...x...|x..ox..."), one character a step: '.' rest,
// 'x' hit, 'X' accent, 'o' soft, 'g' ghost, 'r' / 't' / 'R' a roll of 2 / 3 / 4
// hits; spaces and '|' only separate bars for the eye.
//
// Note rows ("notes C2 . C2! - Eb2 C3+Eb3+G3 ."), one word a step: '.' rest,
// '-' holds the note before one step longer, else up to four notes joined by
// '+' (names such as C3, F#2, Bb1 with C4 = 60, or MIDI numbers) with an
// optional '!' (accent) or '?' (soft).
namespace tonvaro::factorycontent {

inline constexpr int kDrumNote = 60;  // samples play at their recorded pitch

// Each throws std::invalid_argument with the reason on a malformed row.
std::vector<StepSpec> readHitRow(const std::vector<Token>& words, int totalSteps);
std::vector<StepSpec> readNoteRow(const std::vector<Token>& words, int totalSteps);

}  // namespace tonvaro::factorycontent
