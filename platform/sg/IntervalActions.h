#pragma once

#include "platform/sg/Action.h"
#include "platform/sg/Color.h"
#include "platform/sg/Geometry.h"

namespace tonvaro::sg {

// Timed actions that move one property of their node from its value at the
// start to a target; each reads the start value when it begins.

class WaitAction : public IntervalAction {
public:
    using IntervalAction::IntervalAction;
    std::unique_ptr<ActionImpl> clone() const override { return std::make_unique<WaitAction>(*this); }

protected:
    void apply(double) override {}
};

class FadeToAction : public IntervalAction {
public:
    FadeToAction(double alpha, double duration) : IntervalAction(duration), to_(alpha) {}
    std::unique_ptr<ActionImpl> clone() const override { return std::make_unique<FadeToAction>(*this); }

protected:
    void begin(Node& target) override;
    void apply(double progress) override;

private:
    double from_ = 0, to_;
};

class MoveAction : public IntervalAction {
public:
    // relative: `to` is an offset from the start position.
    MoveAction(Point to, bool relative, double duration) : IntervalAction(duration), to_(to), relative_(relative) {}
    std::unique_ptr<ActionImpl> clone() const override { return std::make_unique<MoveAction>(*this); }

protected:
    void begin(Node& target) override;
    void apply(double progress) override;

private:
    Point from_, to_, delta_;
    bool relative_;
};

class ScaleToAction : public IntervalAction {
public:
    ScaleToAction(double xScale, double yScale, double duration) : IntervalAction(duration), to_{xScale, yScale} {}
    std::unique_ptr<ActionImpl> clone() const override { return std::make_unique<ScaleToAction>(*this); }

protected:
    void begin(Node& target) override;
    void apply(double progress) override;

private:
    Point from_, to_;
};

class RotateAction : public IntervalAction {
public:
    // Counter-clockwise radians; relative: `to` is an angle to turn by.
    RotateAction(double to, bool relative, double duration) : IntervalAction(duration), to_(to), relative_(relative) {}
    std::unique_ptr<ActionImpl> clone() const override { return std::make_unique<RotateAction>(*this); }

protected:
    void begin(Node& target) override;
    void apply(double progress) override;

private:
    double from_ = 0, to_, delta_ = 0;
    bool relative_;
};

// Moves the colour of a node that has one (sprites, labels, colour rectangles).
class TintToAction : public IntervalAction {
public:
    TintToAction(const Color& color, double duration) : IntervalAction(duration), to_(color) {}
    std::unique_ptr<ActionImpl> clone() const override { return std::make_unique<TintToAction>(*this); }

protected:
    void begin(Node& target) override;
    void apply(double progress) override;

private:
    Color from_, to_;
};

}  // namespace tonvaro::sg
