#pragma once

#include <functional>
#include <vector>

#include "platform/sg/Action.h"
#include "platform/sg/Color.h"
#include "platform/sg/Geometry.h"

namespace tonvaro::sg::actions {

// The actions our widgets run. Timed ones take a duration in seconds and
// accept a timing curve through Action::withTiming.

Action hide();
Action show();
Action wait(double duration);
Action sequence(std::vector<Action> steps);
// Side by side; lasts as long as the longest member.
Action group(std::vector<Action> members);
Action repeat(const Action& action, int count);
Action repeatForever(const Action& action);
Action fadeTo(double alpha, double duration);
Action fadeIn(double duration);
Action fadeOut(double duration);
Action moveTo(Point position, double duration);
Action moveBy(Point offset, double duration);
Action scaleTo(double scale, double duration);
Action scaleTo(double xScale, double yScale, double duration);
// Counter-clockwise radians, whatever the node's rotation convention.
Action rotateTo(double radians, double duration);
Action rotateBy(double radians, double duration);
// Sprites, labels and colour rectangles.
Action tintTo(const Color& color, double duration);
Action removeFromParent();
Action call(std::function<void()> function);

}  // namespace tonvaro::sg::actions
