#include "plugin/lv2/HostParameterPorts.h"

#include <cmath>
#include <limits>

#include "platform/unit/ParameterTree.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/lv2/ControlPortInputs.h"

namespace tonvaro::lv2 {

HostParameterPorts::HostParameterPorts(TonvaroAudioUnit& unit, ControlPortInputs& ports, uint32_t firstPort,
                                       LV2UI_Write_Function write, LV2UI_Controller controller,
                                       const LV2UI_Touch* touch)
    : unit_(unit),
      ports_(ports),
      firstPort_(firstPort),
      write_(write),
      controller_(controller),
      touch_(touch && touch->touch ? touch : nullptr),
      host_(unit.parameterTree()->count(), std::numeric_limits<float>::quiet_NaN()) {
    unit_.setHostParameterObserver([this](QBParam address, float value) { unitValue(address, value); });
    if (touch_) unit_.setHostGestureObserver([this](QBParam address, bool grabbed) { touchOnHost(address, grabbed); });
}

HostParameterPorts::~HostParameterPorts() {
    unit_.setHostParameterObserver(nullptr);
    unit_.setHostGestureObserver(nullptr);
}

void HostParameterPorts::portEvent(uint32_t port, float value) {
    if (port < firstPort_ || port - firstPort_ >= host_.size() || !std::isfinite(value)) return;
    const std::size_t index = port - firstPort_;
    host_[index] = value;
    unit::UnitParameter& parameter = unit_.parameterTree()->child(index);
    const float own = parameter.value();
    // An echo of what the panel wrote (a drag may be further on already).
    if (value == own || ports_.isOwnValue(index, value)) return;
    if (ports_.hasRead(index, value)) {
        writeToHost(index, own);
    } else {
        // The host's own change: the unit takes it as from the panel (the
        // engine and the panel's control follow); the host has it already.
        unit_.setParameter(QBParam(parameter.address()), value);
    }
}

void HostParameterPorts::unitValue(QBParam address, float value) {
    const std::size_t index = indexOf(address);
    if (index < host_.size() && host_[index] != value) writeToHost(index, value);
}

void HostParameterPorts::writeToHost(std::size_t index, float value) {
    host_[index] = value;
    ports_.noteOwnValue(index, value);
    if (write_) write_(controller_, firstPort_ + uint32_t(index), sizeof value, 0, &value);
}

void HostParameterPorts::touchOnHost(QBParam address, bool grabbed) {
    const std::size_t index = indexOf(address);
    if (index < host_.size()) touch_->touch(touch_->handle, firstPort_ + uint32_t(index), grabbed);
}

std::size_t HostParameterPorts::indexOf(QBParam address) const {
    const unit::ParameterTree& tree = *unit_.parameterTree();
    for (std::size_t i = 0; i < tree.count(); ++i)
        if (tree.child(i).address() == address) return i;
    return tree.count();
}

}  // namespace tonvaro::lv2
