#include "plugin/lv2/ControlPortInputs.h"

#include <algorithm>
#include <cmath>

namespace tonvaro::lv2 {

ControlPortInputs::ControlPortInputs(const unit::ParameterTree& tree) : ports_(tree.count()) {
    for (std::size_t i = 0; i < tree.count(); ++i) ports_[i].parameter = &tree.child(i);
}

void ControlPortInputs::compareWithUnit(int settlingBlocks) {
    for (Port& p : ports_) p.compareWithUnit = true;
    settlingBlocks_ = settlingBlocks;
}

void ControlPortInputs::collectChanges(int64_t sampleTime, RenderEventList& events) {
    if (settlingBlocks_ > 0) {
        --settlingBlocks_;
        return;
    }
    for (Port& p : ports_) {
        if (!p.port) continue;
        const float value = *p.port;
        if (!std::isfinite(value)) continue;
        const float reference = p.compareWithUnit ? p.parameter->value() : p.previous;
        p.compareWithUnit = false;
        p.previous = value;
        if (value == reference) continue;
        const float clamped = std::clamp(value, p.parameter->minValue(), p.parameter->maxValue());
        events.addParameter(sampleTime, p.parameter->address(), clamped);
    }
}

}  // namespace tonvaro::lv2
