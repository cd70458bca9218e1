#pragma once

#include <vector>

#include "platform/sg/Action.h"

namespace tonvaro::sg {

// Actions made of actions.

// Runs its steps one after another; a step that ends mid-frame hands the
// rest of the frame to the next.
class SequenceAction : public ActionImpl {
public:
    explicit SequenceAction(std::vector<Action> steps);
    SequenceAction(const SequenceAction& other);
    std::unique_ptr<ActionImpl> clone() const override { return std::make_unique<SequenceAction>(*this); }
    void start(Node& target) override;
    double advance(double dt) override;

private:
    std::vector<std::unique_ptr<ActionImpl>> steps_;
    std::size_t current_ = 0;
};

// Runs its actions side by side; done when the longest is.
class GroupAction : public ActionImpl {
public:
    explicit GroupAction(std::vector<Action> members);
    GroupAction(const GroupAction& other);
    std::unique_ptr<ActionImpl> clone() const override { return std::make_unique<GroupAction>(*this); }
    void start(Node& target) override;
    double advance(double dt) override;

private:
    std::vector<std::unique_ptr<ActionImpl>> members_;
};

// Runs an action a number of times, or for ever (count < 0).
class RepeatAction : public ActionImpl {
public:
    RepeatAction(const Action& action, int count);
    RepeatAction(const RepeatAction& other);
    std::unique_ptr<ActionImpl> clone() const override { return std::make_unique<RepeatAction>(*this); }
    void start(Node& target) override;
    double advance(double dt) override;

private:
    std::unique_ptr<ActionImpl> action_;
    int count_;
    int done_ = 0;
};

}  // namespace tonvaro::sg
