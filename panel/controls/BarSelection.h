#pragma once

#include <cstdlib>

namespace tonvaro {

class WidgetHost;

// What both panels' bar and octave selectors decide alike when a button of
// theirs is pressed, free of drawing: what the buttons select by the panel's
// state, the octave a page button or an arrow picks, the page an arrow moves
// to, and how the octave shows.
namespace bar {

enum class Selects { Nothing, Bars, Octave };

// Octaves run -4..3; the selector shows them as 0..7, -4 with a minus sign.
inline constexpr int kLowestOctave = -4, kHighestOctave = 3, kOctaveShown = 3;

// Bars with the step editor open and SHIFT not held, else by the pad mode:
// bars in step edit and jump, the octave in keyboard, chords and slice.
Selects selects(const WidgetHost& host);
// The octave page button `index` (0..3) picks from `octave`: "1" down, "2"
// -1, "3" 0, "4" up, each within the range.
int octaveAfterPageTap(int index, int octave);
// The octave an arrow picks: down (direction < 0) or up (> 0), within the
// range; no direction keeps it.
int octaveAfterArrow(int direction, int octave);
// The page an arrow moves to in a pattern of `bars` bars: down (direction <
// 0) or else up, wrapping at both ends. With `keepsInside` a page left beyond a shortened pattern comes back
// inside it on the way down.
int pageAfterArrow(int direction, int page, int bars, bool keepsInside);
// The page button (0..3) that stands for `octave`.
inline int octaveButton(int octave) { return octave < -2 ? 0 : (octave < 2 ? octave + 2 : 3); }
// The number an octave shows as, and whether the minus sign goes with it.
inline int shownOctave(int octave) { return std::abs(octave + kOctaveShown); }
inline bool showsMinus(int octave) { return octave < -kOctaveShown; }

}  // namespace bar
}  // namespace tonvaro
