#include "plugin/ui/SKControl.h"

#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "platform/sg/SteadyClock.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/WidgetPanel.h"

namespace tonvaro {

SKControl::SKControl(std::shared_ptr<const sg::Clock> clock) : clock_(clock ? std::move(clock) : defaultClock()) {}

std::shared_ptr<const sg::Clock> SKControl::defaultClock() {
    static const auto clock = std::make_shared<const sg::SteadyClock>();
    return clock;
}

QBParam SKControl::resolvedAddress() const { return boundAddress(engine()); }

const one_parameter* SKControl::definition() const {
    return parameter == 0 ? nullptr : parameterByNumber(QBParam(parameter));
}

void SKControl::setBlink(bool blink) {
    setBlinkState(blink);
    for (sg::Node* part : blinkingParts()) {
        part->removeAllActions();
        if (blink)
            tavBlink(*part, kLearnBlinkPeriod, -1);
        else
            part->setHidden(false);
    }
}

QBDSP* SKControl::engine() const {
    auto panel = mainlayer();
    return panel ? panel->engine() : nullptr;
}

void SKControl::becomeLearnTarget() {
    if (auto panel = mainlayer()) panel->setMidiLearnControl(std::static_pointer_cast<SKControl>(shared_from_this()));
}

}  // namespace tonvaro
