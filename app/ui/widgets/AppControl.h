#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/QBParam.h"
#include "panel/controls/ControlBinding.h"
#include "platform/sg/Clock.h"
#include "platform/sg/Node.h"

namespace tonvaro {

class AppWidgetPanel;
class QBDSP;

// What the app's value-bound controls (knob, fader, button) carry alike: the
// binding, skin and font style they share with the plug-in's controls
// (ControlBinding), the learn blink, the clock and the weak link to the
// panel. Main thread only.
class AppControl : public sg::Node, public ControlBinding {
public:
    static constexpr double kBlinkPeriod = 0.4;

    explicit AppControl(std::shared_ptr<const sg::Clock> clock = defaultClock());
    static std::shared_ptr<const sg::Clock> defaultClock();

    // The code the control writes now: a part parameter of the current part
    // unless locked, any other code unchanged.
    QBParam effectiveCode() const;

    void setBlink(bool blink);

    std::shared_ptr<AppWidgetPanel> mainlayer() const { return panel_.lock(); }
    void setMainlayer(const std::shared_ptr<AppWidgetPanel>& panel) { panel_ = panel; }

protected:
    QBDSP* engine() const;
    double now() const { return clock_->now(); }
    // Whether the parent is hidden or runs an action (a page sliding in).
    bool parentBusy() const;
    void becomeLearnTarget();
    virtual std::vector<sg::Node*> blinkingParts() const = 0;

private:
    std::weak_ptr<AppWidgetPanel> panel_;
    std::shared_ptr<const sg::Clock> clock_;
};

}  // namespace tonvaro
