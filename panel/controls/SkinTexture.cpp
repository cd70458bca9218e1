/*
 * Supplies the artwork and geometry of the three stacked background panels: image names for a
 * textured skin, the bottom image's scale, and plain rectangles for a skin without a texture.
 */
#include "panel/controls/SkinTexture.h"

namespace tonvaro {

namespace {

constexpr double kBottomScale = 1.302734375;
constexpr double kBottomStretch = 1.135;
// The middle image used as bottom panel is shorter than the bottom image.
constexpr double kMiddleAsBottomStretch = 1.405;
constexpr double kPanelWidth = 512;

}  // namespace

std::optional<PanelImages> panelImages(int32_t texture) {
    switch (texture) {
        case 1: return PanelImages{"toppanel.png", "midpanel.png", "botpanel.png"};
        case 2: return PanelImages{"toppanel-2.png", "midpanel-2.png", "midpanel-2.png"};
        case 3: return PanelImages{"toppanel-3.png", "midpanel-3.png", "midpanel-3.png"};
        case 4: return PanelImages{"toppanel-1.png", "midpanel-1.png", "botpanel.png"};
        default: return std::nullopt;
    }
}

sg::Point bottomPanelScale(int32_t texture, sg::Point stretch) {
    double y = kBottomScale * stretch.y;
    // Must name the same textures that panelImages gives a middle image at the bottom. With the
    // default stretch, y is about 1.479 for texture 1 and 2.077 for texture 2.
    if (texture == 2 || texture == 3) y *= kMiddleAsBottomStretch;
    return {kBottomScale * stretch.x, y};
}

sg::Point bottomPanelScale(int32_t texture) { return bottomPanelScale(texture, {1, kBottomStretch}); }

const std::array<PanelRect, 3>& plainPanelRects() {
    // The order follows PanelIndex, and static storage keeps the returned reference valid.
    static constexpr std::array<PanelRect, 3> kRects{{
        {{0, 0.5}, {0, 1}, {kPanelWidth, 19.5}},
        {{0, 0}, {0, 1}, {kPanelWidth, 88}},
        {{0, -0.5}, {0, 0}, {kPanelWidth, 124.5}},
    }};
    return kRects;
}

}  // namespace tonvaro
