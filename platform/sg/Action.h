#pragma once

#include <memory>

#include "platform/sg/Timing.h"

namespace tonvaro::sg {

class Node;

// One action while it runs on a node, and the prototype it is copied from.
// advance() hands back the part of its time step left over after the action
// finished, so a sequence starts its next step within the same frame and
// timings stay exact under a fixed frame step.
class ActionImpl {
public:
    explicit ActionImpl(double duration) : duration_(duration) {}
    virtual ~ActionImpl() = default;

    virtual std::unique_ptr<ActionImpl> clone() const = 0;
    // Begins (or restarts) the action on a node.
    virtual void start(Node& target);
    // Advances by dt seconds; returns the time left over once finished.
    virtual double advance(double dt) = 0;
    // Containers ignore a timing curve; timed steps apply it to their progress.
    virtual void setTiming(TimingFunction) {}

    double duration() const { return duration_; }
    bool isFinished() const { return finished_; }

protected:
    Node& target() const { return *target_; }
    void finish() { finished_ = true; }
    void setDuration(double d) { duration_ = d; }

private:
    Node* target_ = nullptr;
    bool finished_ = false;
    double duration_;
};

// An action that runs for a set time and maps its progress through a timing
// curve: subclasses read their start state in begin() and set the node from
// the curved progress in apply().
class IntervalAction : public ActionImpl {
public:
    using ActionImpl::ActionImpl;

    void start(Node& target) override;
    double advance(double dt) final;
    void setTiming(TimingFunction timing) override { timing_ = std::move(timing); }

protected:
    virtual void begin(Node&) {}
    virtual void apply(double progress) = 0;

private:
    TimingFunction timing_;
    double elapsed_ = 0;
};

// A copyable handle on an immutable action prototype; nodes run copies.
class Action {
public:
    explicit Action(std::shared_ptr<const ActionImpl> prototype) : prototype_(std::move(prototype)) {}

    double duration() const { return prototype_->duration(); }
    // The same action with its progress mapped through a timing curve.
    Action withTiming(TimingFunction timing) const;
    std::unique_ptr<ActionImpl> instantiate() const { return prototype_->clone(); }

private:
    std::shared_ptr<const ActionImpl> prototype_;
};

}  // namespace tonvaro::sg
