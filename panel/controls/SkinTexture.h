#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/sg/Geometry.h"

namespace tonvaro {

// The sheet frames of the top, middle and bottom panels for a background
// texture 1..4; none for the plain panel (0) and other values.
struct PanelImages {
    const char* top;
    const char* middle;
    const char* bottom;
};
std::optional<PanelImages> panelImages(int32_t texture);

// The bottom panel's scale: 1.302734375 both ways times `stretch` (the
// panel's own widening and heightening), and up once more by 1.405 for
// textures 2 and 3, whose bottom image is the middle one.
sg::Point bottomPanelScale(int32_t texture, sg::Point stretch);
// The plug-in's: stretched 1.135 up.
sg::Point bottomPanelScale(int32_t texture);

// The plain panel's grey rectangles (texture 0), one per panel, at z 1.
struct PanelRect {
    sg::Point position, anchor, size;
};
enum PanelIndex { kTopPanel, kMiddlePanel, kBottomPanel };
const std::array<PanelRect, 3>& plainPanelRects();

}  // namespace tonvaro
