#pragma once

#include <memory>

#include "platform/sg/Color.h"
#include "platform/sg/Node.h"

// The settings page's small pictures, drawn as vector shapes so that they
// stay sharp at every interface scale. Each is a node centred on its origin
// whose strokes and fills take one colour.
namespace tonvaro::settings_glyphs {

// The tab icon of tab 0-4, about 22 points across.
std::shared_ptr<sg::Node> tabIcon(int tab);
// The page's close arrow (pointing right) and the tab's back cross.
std::shared_ptr<sg::Node> closeArrow();
std::shared_ptr<sg::Node> backCross();
// A stepper's arrow, pointing left or right.
std::shared_ptr<sg::Node> stepArrow(bool right);
// A toggle's lamp: lit green or dark red.
std::shared_ptr<sg::Node> lamp(bool lit);
// A value button of the given size.
std::shared_ptr<sg::Node> valueButton(sg::Size size);

// Gives every shape under `node` the colour: strokes and fills that are not
// clear take it, keeping their own opacity.
void tint(sg::Node& node, const sg::Color& color);

}  // namespace tonvaro::settings_glyphs
