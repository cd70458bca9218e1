#pragma once

namespace tonvaro {

class QBDSP;

// Makes a preset the current skin: sets `SSkinPreset` and copies the
// preset's 13 values into the engine's skin settings, or for the custom
// preset the engine's custom skin values. An index outside 0..29 changes
// nothing and gives false. Main thread; the panel restyles itself after.
bool copySkinPreset(QBDSP& engine, int preset);

// Stores the preset number and the 13 skin settings as their global
// parameters (2089, then 2076 to 2088 in the panel's order), so the screen
// and the saved settings see them.
void storeSkinSettings(QBDSP& engine);

}  // namespace tonvaro
