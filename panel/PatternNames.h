#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tonvaro {

class QBDSP;

// The pattern label of the screen for a pattern code: "U05: Kick" for a
// user or factory pattern (bank letter U or A..D, index, stored name),
// "3. A07 Bass" for a song position (position counted from 1, then the
// pattern it plays; "3. empty" without one), "AU: Name" for the plug-in's
// own slot; none for other negative codes.
std::optional<std::string> makeNameOfPattern(QBDSP& engine, int32_t code);

// The screen's labels: the pattern label and, for a song position, the
// song label (the song's name).
struct PatternLabels {
    std::optional<std::string> pattern;
    std::optional<std::string> song;
};

// The labels for a pattern code about to sound (the plug-in's own slot or
// a non-negative code; nothing for others).
PatternLabels labelsOfPattern(QBDSP& engine, int32_t code);

// The labels of the sounding pattern, with its live name and "*" when it
// was edited (for a song position: when the song changed). Nothing while a
// pattern is queued, or for a scratch slot.
PatternLabels labelsOfSoundingPattern(QBDSP& engine);

// A copy with every character outside 32..127 replaced by "?".
std::string stringByRemovingNonAsciiCharacters(std::string_view text);

}  // namespace tonvaro
