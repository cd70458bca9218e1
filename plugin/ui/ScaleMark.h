#pragma once

#include <memory>
#include <string>

#include "platform/sg/Color.h"
#include "platform/sg/Node.h"

namespace tonvaro {

// The grey of control captions and scale marks.
inline constexpr sg::Color kScaleMarkGrey{225 / 255.0, 225 / 255.0, 225 / 255.0, 1};

// A scale mark for a text beside a knob or fader: "-" and "+" (and "." when
// `dotAsSprite`) as the sheet's small sprites, any other text as a small
// label; both in the scale grey.
std::shared_ptr<sg::Node> scaleMarkForText(const std::string& text, bool dotAsSprite);

}  // namespace tonvaro
