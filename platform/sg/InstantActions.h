#pragma once

#include <functional>

#include "platform/sg/Action.h"

namespace tonvaro::sg {

// Actions that take no time: they act once and hand their whole time step on.
class InstantAction : public ActionImpl {
public:
    InstantAction() : ActionImpl(0) {}
    double advance(double dt) final;

protected:
    virtual void perform(Node& target) = 0;
};

class SetHiddenAction : public InstantAction {
public:
    explicit SetHiddenAction(bool hidden) : hidden_(hidden) {}
    std::unique_ptr<ActionImpl> clone() const override { return std::make_unique<SetHiddenAction>(*this); }

protected:
    void perform(Node& target) override;

private:
    bool hidden_;
};

class RemoveFromParentAction : public InstantAction {
public:
    std::unique_ptr<ActionImpl> clone() const override { return std::make_unique<RemoveFromParentAction>(*this); }

protected:
    void perform(Node& target) override;
};

class CallAction : public InstantAction {
public:
    explicit CallAction(std::function<void()> function) : function_(std::move(function)) {}
    std::unique_ptr<ActionImpl> clone() const override { return std::make_unique<CallAction>(*this); }

protected:
    void perform(Node&) override {
        if (function_) function_();
    }

private:
    std::function<void()> function_;
};

}  // namespace tonvaro::sg
