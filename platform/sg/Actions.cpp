#include "platform/sg/Actions.h"

#include "platform/sg/CompositeActions.h"
#include "platform/sg/InstantActions.h"
#include "platform/sg/IntervalActions.h"

namespace tonvaro::sg::actions {

namespace {
template <typename T, typename... Args>
Action make(Args&&... args) {
    return Action(std::make_shared<const T>(std::forward<Args>(args)...));
}
}  // namespace

Action hide() { return make<SetHiddenAction>(true); }
Action show() { return make<SetHiddenAction>(false); }
Action wait(double duration) { return make<WaitAction>(duration); }
Action sequence(std::vector<Action> steps) { return make<SequenceAction>(std::move(steps)); }
Action group(std::vector<Action> members) { return make<GroupAction>(std::move(members)); }
Action repeat(const Action& action, int count) { return make<RepeatAction>(action, count < 0 ? 0 : count); }
Action repeatForever(const Action& action) { return make<RepeatAction>(action, -1); }
Action fadeTo(double alpha, double duration) { return make<FadeToAction>(alpha, duration); }
Action fadeIn(double duration) { return fadeTo(1, duration); }
Action fadeOut(double duration) { return fadeTo(0, duration); }
Action moveTo(Point position, double duration) { return make<MoveAction>(position, false, duration); }
Action moveBy(Point offset, double duration) { return make<MoveAction>(offset, true, duration); }
Action scaleTo(double scale, double duration) { return scaleTo(scale, scale, duration); }
Action scaleTo(double xScale, double yScale, double duration) { return make<ScaleToAction>(xScale, yScale, duration); }
Action rotateTo(double radians, double duration) { return make<RotateAction>(radians, false, duration); }
Action rotateBy(double radians, double duration) { return make<RotateAction>(radians, true, duration); }
Action tintTo(const Color& color, double duration) { return make<TintToAction>(color, duration); }
Action removeFromParent() { return make<RemoveFromParentAction>(); }
Action call(std::function<void()> function) { return make<CallAction>(std::move(function)); }

}  // namespace tonvaro::sg::actions
