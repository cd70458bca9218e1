#include "plugin/ui/SKControl.h"

#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "platform/sg/SteadyClock.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/WidgetPanel.h"

namespace tonvaro {

namespace {
constexpr int32_t kPartParameterSlots = 64;
}

SKControl::SKControl(std::shared_ptr<const sg::Clock> clock) : clock_(clock ? std::move(clock) : defaultClock()) {}

std::shared_ptr<const sg::Clock> SKControl::defaultClock() {
    static const auto clock = std::make_shared<const sg::SteadyClock>();
    return clock;
}

QBParam SKControl::resolvedAddress() const {
    if (parameter == 0) return 0;
    if (parameter > 0 && parameter < kPartParameterSlots && !parameterLocked) {
        const QBDSP* e = engine();
        const int part = e ? (e->curPart & (kParts - 1)) : 0;
        return partParamAddress(part, parameter);
    }
    return QBParam(parameter);
}

const one_parameter* SKControl::definition() const {
    return parameter == 0 ? nullptr : parameterByNumber(QBParam(parameter));
}

void SKControl::setBlink(bool blink) {
    blink_ = blink;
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
    return panel ? panel->qbdsp() : nullptr;
}

void SKControl::becomeLearnTarget() {
    if (auto panel = mainlayer()) panel->setMidiLearnControl(std::static_pointer_cast<SKControl>(shared_from_this()));
}

}  // namespace tonvaro
