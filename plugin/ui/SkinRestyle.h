#pragma once

#include <vector>

namespace tonvaro {

class SKBar;
class SKButton;
class SKChannel;
class SKKnob;
class SKPad;
class TAVSprite;
struct PanelColors;
struct global_settings;
namespace sg {
class Node;
}

// The parts of the front panel that a skin restyles. The panel fills it
// once it has built its controls; absent parts are null or empty.
struct SkinTargets {
    sg::Node* controlLayer = nullptr;  // the scroll layer, or the panel itself when it has none
    sg::Node* pageLayer0 = nullptr;    // the first page: its buttons, knobs and captions
    std::vector<SKPad*> pads;
    std::vector<SKChannel*> strips;
    SKButton* limiter = nullptr;
    SKKnob* sendEffectKnob = nullptr;
    SKBar* bar = nullptr;
    TAVSprite* masterSection = nullptr;  // the mixer's master backing
};

// Each pad takes the pad style.
void restylePads(const SkinTargets& targets, const global_settings& settings);

// The panel's buttons, the first page's, the mixer strips', LIMITER and the
// bar selector's take the button style.
void restyleButtons(const SkinTargets& targets, const global_settings& settings);

// The first page's knobs, each strip's PAN and SEND FX and the send-effect
// knob take the knob style.
void restyleKnobs(const SkinTargets& targets, const global_settings& settings);

// The font style for the panel's and the first page's buttons, the first
// page's knobs, the bar selector, pads, strips and LIMITER; the first page's
// "tpad" and "sect" captions take their font, size and vertical anchor,
// centred across. The screen and the pad labels are the panel's to redo.
void restyleFonts(const SkinTargets& targets, const global_settings& settings);

// The envelope and filter knobs of the first page, the strips' SEND FX and
// the send-effect knob take the screen hue's accent colour.
void recolorKnobs(const SkinTargets& targets, const global_settings& settings);

// The first page's "sect" captions take the panel's text colour above the
// panel's images (z 20), and the bar selector its body colour.
void recolorCaptions(const SkinTargets& targets, const PanelColors& colors);

// Every mixer strip's backing and the master section take the mixer colour.
void recolorMixer(const SkinTargets& targets, const PanelColors& colors);

}  // namespace tonvaro
