/*
 * Builds sequences, groups and repeats out of other actions, which they own as separate instances.
 * Time flows through advance(): it takes the frame's seconds and returns those left over, with 0
 * while the action is still running. A parent passes the leftover on, so chained actions do not
 * lose part of a frame at each joint. start() has to come before advance(), since it sets the
 * target and starts the first child or children.
 */
#include "platform/sg/CompositeActions.h"

#include <algorithm>
#include <limits>

namespace tonvaro::sg {

namespace {

std::vector<std::unique_ptr<ActionImpl>> instantiateAll(const std::vector<Action>& actions) {
    std::vector<std::unique_ptr<ActionImpl>> out;
    for (const Action& a : actions) out.push_back(a.instantiate());
    return out;
}

std::vector<std::unique_ptr<ActionImpl>> cloneAll(const std::vector<std::unique_ptr<ActionImpl>>& actions) {
    std::vector<std::unique_ptr<ActionImpl>> out;
    for (const auto& a : actions) out.push_back(a->clone());
    return out;
}

}  // namespace

SequenceAction::SequenceAction(std::vector<Action> steps) : ActionImpl(0), steps_(instantiateAll(steps)) {
    double total = 0;
    for (const auto& s : steps_) total += s->duration();
    setDuration(total);
}

// The steps are cloned because each copy needs its own running state, and current_ begins again at
// 0.
SequenceAction::SequenceAction(const SequenceAction& other)
    : ActionImpl(other.duration()), steps_(cloneAll(other.steps_)) {}

void SequenceAction::start(Node& target) {
    ActionImpl::start(target);
    current_ = 0;
    if (!steps_.empty()) steps_[0]->start(target);
}

double SequenceAction::advance(double dt) {
    if (isFinished()) return dt;
    while (current_ < steps_.size()) {
        double left = steps_[current_]->advance(dt);
        if (!steps_[current_]->isFinished()) return 0;
        // A step is started only once the one before it has finished. With steps of 0.3 s and 0.5
        // s, a first frame of 0.4 s ends step one and gives the remaining 0.1 s to step two.
        if (++current_ < steps_.size()) steps_[current_]->start(target());
        dt = left;
    }
    finish();
    return dt;
}

GroupAction::GroupAction(std::vector<Action> members) : ActionImpl(0), members_(instantiateAll(members)) {
    double longest = 0;
    for (const auto& m : members_) longest = std::max(longest, m->duration());
    setDuration(longest);
}

GroupAction::GroupAction(const GroupAction& other)
    : ActionImpl(other.duration()), members_(cloneAll(other.members_)) {}

void GroupAction::start(Node& target) {
    ActionImpl::start(target);
    for (auto& m : members_) m->start(target);
}

double GroupAction::advance(double dt) {
    if (isFinished()) return dt;
    bool allDone = true;
    double left = dt;
    for (auto& m : members_) {
        if (m->isFinished()) continue;
        // The smallest leftover belongs to the member that ended last: members of 0.2 s and 0.3 s
        // in a 0.5 s frame leave 0.3 and 0.2, so 0.2 is returned. An empty group finishes at once
        // and returns all of dt.
        left = std::min(left, m->advance(dt));
        allDone = allDone && m->isFinished();
    }
    if (!allDone) return 0;
    finish();
    return left;
}

RepeatAction::RepeatAction(const Action& action, int count)
    : ActionImpl(count < 0 ? std::numeric_limits<double>::infinity() : action.duration() * count),
      action_(action.instantiate()),
      count_(count) {}

RepeatAction::RepeatAction(const RepeatAction& other)
    : ActionImpl(other.duration()), action_(other.action_->clone()), count_(other.count_) {}

void RepeatAction::start(Node& target) {
    ActionImpl::start(target);
    done_ = 0;
    // With a count of 0 the action is never started, and advance() finishes without touching it.
    if (count_ != 0) action_->start(target);
}

double RepeatAction::advance(double dt) {
    if (isFinished()) return dt;
    if (count_ == 0) {
        finish();
        return dt;
    }
    while (true) {
        double left = action_->advance(dt);
        if (!action_->isFinished()) return 0;
        ++done_;
        // Tested before the restart below, so the action is not started again after its last
        // round. A negative count never gets in here.
        if (count_ > 0 && done_ >= count_) {
            finish();
            return left;
        }
        action_->start(target());
        // An action that takes no time repeats once per frame, not endlessly.
        if (action_->duration() <= 0) return 0;
        dt = left;
    }
}

}  // namespace tonvaro::sg
