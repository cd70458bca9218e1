#pragma once

#include <cstdint>
#include <string>

namespace tonvaro {

class QBDSP;

// The pattern and song labels of the screen. Banks are lettered "U" (the
// user bank) and "A" to "D" (factory banks 1 to 4); indexes count from 0.

// "A03: Name" for a pattern; "2. U05 Name" (or "2. empty") for a song
// position; empty for a negative code.
std::string makeNameOfPattern(int32_t code);

// The song's "NAME" for a song position, else empty.
std::string songNameOfPattern(int32_t code);

// The open pattern's label: its name as the engine holds it, marked "*"
// while it has unsaved changes; for a song position the position's name,
// marked "*" while the song has unsaved changes.
std::string currentPatternLabel(const QBDSP& engine);

}  // namespace tonvaro
