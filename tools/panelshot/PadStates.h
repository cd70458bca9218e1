#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tonvaro {

class PanelFixture;

// The panel in each pad mode, one picture each ("pads-trigger", "pads-seq",
// "pads-mute", "pads-keys", "pads-chords", "pads-jump", "pads-erase",
// "pads-slice"): a pattern of several coloured parts playing, the mode's
// button chosen and a finger on the pad that shows what the mode does.
const std::vector<std::string>& padStateNames();
bool isPadState(const std::string& state);
// The panel fixture in that state, or null for another name.
std::unique_ptr<PanelFixture> padStateFixture(const std::string& state, double pixelScale);

}  // namespace tonvaro
