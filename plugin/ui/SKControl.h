#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/QBParam.h"
#include "platform/sg/Clock.h"
#include "platform/sg/Node.h"

namespace tonvaro {

class QBDSP;
class WidgetPanel;
struct one_parameter;

// The base of the panel's controls: the parameter binding and its
// part-relative resolution, the MIDI-learn code, skin, font style and the
// learn blink, and the weak link to the panel through which the control
// reaches the engine. Main thread only.
class SKControl : public sg::Node {
public:
    // Blink period of the armed MIDI-learn target, in seconds.
    static constexpr float kLearnBlinkPeriod = 0.4f;

    explicit SKControl(std::shared_ptr<const sg::Clock> clock = defaultClock());

    // The process-wide monotonic clock controls use unless given another.
    static std::shared_ptr<const sg::Clock> defaultClock();

    int32_t parameter = 0;           // bound number; 0 = unbound
    bool parameterLocked = false;    // the bound number is used unchanged
    int32_t midiLearnCode = 0;       // reported as learn target; 0 = report `parameter`

    // The address the control acts on: a part parameter (below 64) of the
    // current part unless locked, any other number unchanged; 0 unbound.
    QBParam resolvedAddress() const;
    // The table row of the bound number itself, or null.
    const one_parameter* definition() const;

    int32_t skin() const { return skin_; }
    virtual void setSkin(int32_t skin) { skin_ = skin; }
    int32_t fontStyle() const { return fontStyle_; }
    virtual void setFontStyle(int32_t style) { fontStyle_ = style; }

    bool blink() const { return blink_; }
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
    int32_t skin_ = 0;
    int32_t fontStyle_ = 0;
    bool blink_ = false;
};

}  // namespace tonvaro
