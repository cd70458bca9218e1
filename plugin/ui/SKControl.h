#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/QBParam.h"
#include "panel/controls/ControlBinding.h"
#include "platform/sg/Clock.h"
#include "platform/sg/Node.h"

namespace tonvaro {

class QBDSP;
class WidgetPanel;
struct one_parameter;

// The base of the panel's controls: the binding, skin and font style they
// share with the app's controls (ControlBinding), the learn blink, and the
// weak link to the panel through which the control reaches the engine. Main
// thread only.
class SKControl : public sg::Node, public ControlBinding {
public:
    // Blink period of the armed MIDI-learn target, in seconds.
    static constexpr float kLearnBlinkPeriod = 0.4f;

    explicit SKControl(std::shared_ptr<const sg::Clock> clock = defaultClock());

    // The process-wide monotonic clock controls use unless given another.
    static std::shared_ptr<const sg::Clock> defaultClock();

    // The address the control acts on: a part parameter (below 64) of the
    // current part unless locked, any other number unchanged; 0 unbound.
    QBParam resolvedAddress() const;
    // The table row of the bound number itself, or null.
    const one_parameter* definition() const;

    // The armed MIDI-learn target blinks its parts for ever; off shows them again.
    void setBlink(bool blink);

    std::shared_ptr<WidgetPanel> mainlayer() const { return mainlayer_.lock(); }
    void setMainlayer(const std::shared_ptr<WidgetPanel>& panel) { mainlayer_ = panel; }

protected:
    // The engine through the panel, or null without either.
    QBDSP* engine() const;
    double now() const { return clock_->now(); }
    // Makes this control the panel's MIDI-learn target.
    void becomeLearnTarget();
    // The parts that blink as the learn target.
    virtual std::vector<sg::Node*> blinkingParts() const = 0;

private:
    std::weak_ptr<WidgetPanel> mainlayer_;
    std::shared_ptr<const sg::Clock> clock_;
};

}  // namespace tonvaro
