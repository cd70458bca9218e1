#include "platform/sg/Action.h"

#include <algorithm>

namespace tonvaro::sg {

namespace {
// Frame steps of 1/60 s add up to a little less than a whole 0.25 s; an
// action counts as done once it is this close to its end.
constexpr double kTimeTolerance = 1e-9;
}  // namespace

void ActionImpl::start(Node& target) {
    target_ = &target;
    finished_ = false;
}

void IntervalAction::start(Node& target) {
    ActionImpl::start(target);
    elapsed_ = 0;
    begin(target);
}

double IntervalAction::advance(double dt) {
    if (isFinished()) return dt;
    elapsed_ += dt;
    bool done = elapsed_ >= duration() - kTimeTolerance;
    double t = done ? 1.0 : std::clamp(elapsed_ / duration(), 0.0, 1.0);
    apply(timing_ && !done ? timing_(t) : t);
    if (!done) return 0;
    finish();
    return std::max(0.0, elapsed_ - duration());
}

Action Action::withTiming(TimingFunction timing) const {
    std::shared_ptr<ActionImpl> copy = prototype_->clone();
    copy->setTiming(std::move(timing));
    return Action(std::move(copy));
}

}  // namespace tonvaro::sg
