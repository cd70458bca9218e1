#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sg/Color.h"
#include "platform/sg/ColorRect.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/GradientRect.h"
#include "platform/sg/Label.h"
#include "platform/sg/Node.h"
#include "platform/sg/Sprite.h"
#include "platform/sg/SpriteSheetCache.h"

// The app's drawing helpers: the sprite sheets its widgets draw from and the
// one-line builders of their node trees. Every node they make follows the
// app's scene-graph conventions: children are placed from the content box's
// lower-left corner, and rotations are clockwise degrees. Main thread only.
namespace tonvaro::app {

// The app's loaded sprite sheets ("Tonvaro", and whatever the panel adds).
// Until a folder is given, the bundle resources at scale factor 1.
sg::SpriteSheetCache& sheets();
// Reloads the sheets from a folder at a scale factor (start-up, tests).
void loadSheets(const std::filesystem::path& folder, double scaleFactor);

// Gives a node the app's conventions and returns it.
template <typename T>
std::shared_ptr<T> adopt(std::shared_ptr<T> node) {
    node->setChildOrigin(sg::ChildOrigin::ContentCorner);
    node->setRotationConvention(sg::RotationConvention::ClockwiseDegrees);
    return node;
}
// A plain node with the app's conventions.
std::shared_ptr<sg::Node> makeNode();

// Colours from 0..255 channels; from hue in degrees, saturation and value.
sg::Color rgbColor(int red, int green, int blue);
sg::Color rgbaColor(int red, int green, int blue, int alpha);
sg::Color hsvColor(float hue, float saturation, float value);
// Each channel moved toward white: 1 - (1 - c) / k.
sg::Color brighterColor(const sg::Color& color, float k);

// A sheet frame by name; an unknown name shows nothing.
void showFrame(sg::Sprite& sprite, std::string_view frameName);
std::shared_ptr<sg::Sprite> makeSprite(std::string_view frameName);

// Builders: each adds the new node to `parent` (when not null) and returns it.
std::shared_ptr<sg::Label> tavLabel(std::string text, std::string fontName, double fontSize, sg::Node* parent,
                                    sg::Point position);
std::shared_ptr<sg::Sprite> tavSprite(sg::Node* parent, std::string_view frameName, sg::Point position,
                                      sg::Point anchor);
// A node of that size and anchor whose first child is a plain colour
// rectangle of the same size.
std::shared_ptr<sg::Node> tavRect(sg::Node* parent, const sg::Color& color, sg::Point position, sg::Point anchor,
                                  sg::Size size);
// A rectangle shaded from `start` to `end` along `direction`.
std::shared_ptr<sg::GradientRect> tavGradient(sg::Node* parent, const sg::Color& start, const sg::Color& end,
                                              sg::Point position, sg::Point anchor, sg::Size size,
                                              sg::Point direction);
// A nine-slice sprite; a width or height of 0 keeps the frame's own.
std::shared_ptr<sg::Sprite> tavSlice(sg::Node* parent, std::string_view frameName, sg::Point position,
                                     sg::Point anchor, sg::Size size);

// Shows the node and blinks it: count < 0 once per period for ever; else
// `count` blinks within the period, ending visible.
void tavBlink(sg::Node& node, int count, double period);

// The colour rectangle a tavRect node holds.
sg::ColorRect* rectOf(sg::Node& node);

}  // namespace tonvaro::app
