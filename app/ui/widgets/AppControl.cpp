/*
 * Gives value-bound controls their shared behaviour: scene-graph conventions, a clock, the blink,
 * and the way to the engine through the panel. The panel is held weakly, so engine returns null
 * and becomeLearnTarget does nothing before a panel is set or after it is gone.
 */
#include "app/ui/widgets/AppControl.h"

#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/AppWidgetPanel.h"
#include "engine/core/QBDSP.h"
#include "platform/sg/SteadyClock.h"

namespace tonvaro {

AppControl::AppControl(std::shared_ptr<const sg::Clock> clock) : clock_(clock ? std::move(clock) : defaultClock()) {
    setChildOrigin(sg::ChildOrigin::ContentCorner);
    setRotationConvention(sg::RotationConvention::ClockwiseDegrees);
}

std::shared_ptr<const sg::Clock> AppControl::defaultClock() {
    static const auto clock = std::make_shared<const sg::SteadyClock>();
    return clock;
}

QBParam AppControl::effectiveCode() const { return boundAddress(engine()); }

void AppControl::setBlink(bool blink) {
    setBlinkState(blink);
    for (sg::Node* part : blinkingParts()) {
        // Clears an earlier blink so that two do not stack; other actions on the part stop too. A
        // blink may be stopped while the part is hidden, so switching off also has to show it.
        part->removeAllActions();
        if (blink)
            app::tavBlink(*part, -1, kBlinkPeriod);
        else
            part->setHidden(false);
    }
}

QBDSP* AppControl::engine() const {
    auto panel = mainlayer();
    return panel ? panel->engine() : nullptr;
}

bool AppControl::parentBusy() const {
    const sg::Node* up = parent();
    // Looks at the direct parent alone, not at nodes further up.
    return up && (up->isHidden() || up->hasActions());
}

void AppControl::becomeLearnTarget() {
    if (auto panel = mainlayer()) panel->setMidiLearnControl(std::static_pointer_cast<AppControl>(shared_from_this()));
}

}  // namespace tonvaro
