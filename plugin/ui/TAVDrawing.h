#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/sg/Color.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/Node.h"

namespace tonvaro {

class TAVLabel;
class TAVSprite;

// One-line builders of the widgets' node trees. A null parent leaves the new
// node unattached. Sizes are given as points whose x and y are width and height.

// A label with text, font and size at a position.
std::shared_ptr<TAVLabel> tavLabel(std::string text, std::string fontName, float fontSize, sg::Point position,
                                   sg::Node* parent);
// A sprite of a sheet frame at its natural size (mode 0).
std::shared_ptr<TAVSprite> tavSprite(sg::Node* parent, std::string_view frameName, sg::Point position,
                                     sg::Point anchor);
// A filled rectangle of exactly that size and colour ("square.png", mode 1).
std::shared_ptr<TAVSprite> tavRect(sg::Node* parent, const sg::Color& color, sg::Point position, sg::Point anchor,
                                   sg::Point size);
// A nine-slice panel (mode 2); a zero width or height keeps the frame's own.
std::shared_ptr<TAVSprite> tavSlice(sg::Node* parent, std::string_view frameName, sg::Point position,
                                    sg::Point anchor, sg::Point size);

// Makes the node blink: count < 0 for ever, one blink every `time` seconds;
// else `count` blinks within `time` seconds, ending visible. The node is shown
// first; the blink runs beside the node's other actions.
void tavBlink(sg::Node& node, float time, int count);

// Hue in degrees (any value: it wraps around the circle), saturation and
// value 0..1, to red, green and blue.
void HSVtoRGB(float* red, float* green, float* blue, float hue, float saturation, float value);
// Each of red, green and blue moved toward white: 1 - (1 - c) / factor; opaque.
sg::Color brighterColor(const sg::Color& color, float factor);

}  // namespace tonvaro
