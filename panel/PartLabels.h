#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tonvaro {

class QBDSP;

// The texts that name a part and its effects on the screen.

// The short name for the pads and mixer strips: the part's label, else
// "Sample", "WTable" or the sound group's name without a final "s".
std::string shortLabelForPart(const QBDSP& engine, int32_t part);
// The mixer strip's caption: the short name in upper case.
std::string mixerStripCaption(const QBDSP& engine, int32_t part);

// The longer name of the current part: its label; the sample's file name;
// "WT <name>" for a wavetable; else "group / instrument".
std::string partSoundName(const QBDSP& engine, int32_t part);

// "Part  03  :  KICK".
std::string partHeaderText(int32_t part, const std::string& name);

// "Filter: LP\nMod: None\nIFX: Off" for the current part.
std::string partInfoText(const QBDSP& engine);

// "MFX: <master effect>  /  SendFX: <send effect>".
std::string effectsLineText(const QBDSP& engine);

// The four buttons of the sample view: DIST/SMPL, reverse, loop mode, re-pitch.
struct SampleButton {
    std::string caption;
    float opacity = 0.9f;
    bool visible = false;
};
std::array<SampleButton, 4> sampleButtons(const QBDSP& engine);

}  // namespace tonvaro
