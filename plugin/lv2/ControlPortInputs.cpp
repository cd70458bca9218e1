#include "plugin/lv2/ControlPortInputs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tonvaro::lv2 {

ControlPortInputs::ControlPortInputs(const unit::ParameterTree& tree)
    : ports_(std::make_unique<Port[]>(tree.count())), count_(tree.count()) {
    for (std::size_t i = 0; i < count_; ++i) {
        ports_[i].parameter = &tree.child(i);
        for (auto& own : ports_[i].own) own.store(std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed);
    }
}

void ControlPortInputs::compareWithUnit(int settlingBlocks) {
    for (std::size_t i = 0; i < count_; ++i) ports_[i].baseline.store(Baseline::Unit, std::memory_order_relaxed);
    settlingBlocks_.store(settlingBlocks, std::memory_order_release);
}

void ControlPortInputs::followFromHere(int settlingBlocks) {
    for (std::size_t i = 0; i < count_; ++i) ports_[i].baseline.store(Baseline::Port, std::memory_order_relaxed);
    settlingBlocks_.store(settlingBlocks, std::memory_order_release);
}

void ControlPortInputs::noteOwnValue(std::size_t index, float value) {
    if (index >= count_) return;
    Port& p = ports_[index];
    const std::size_t slot = p.nextOwn.fetch_add(1, std::memory_order_relaxed) % kOwnValues;
    p.own[slot].store(value, std::memory_order_relaxed);
}

bool ControlPortInputs::hasRead(std::size_t index, float value) const {
    return index < count_ && ports_[index].read.load(std::memory_order_relaxed) &&
           ports_[index].previous.load(std::memory_order_relaxed) == value;
}

bool ControlPortInputs::isOwnValue(const Port& p, float value) const {
    return std::any_of(p.own.begin(), p.own.end(),
                       [value](const std::atomic<float>& own) { return own.load(std::memory_order_relaxed) == value; });
}

void ControlPortInputs::collectChanges(int64_t sampleTime, RenderEventList& events) {
    if (int settling = settlingBlocks_.load(std::memory_order_acquire); settling > 0) {
        settlingBlocks_.store(settling - 1, std::memory_order_relaxed);
        return;
    }
    for (std::size_t i = 0; i < count_; ++i) {
        Port& p = ports_[i];
        if (!p.port) continue;
        const float value = *p.port;
        if (!std::isfinite(value)) continue;
        const Baseline baseline = p.baseline.exchange(Baseline::Previous, std::memory_order_relaxed);
        const float reference = baseline == Baseline::Unit   ? p.parameter->value()
                                : baseline == Baseline::Port ? value
                                                             : p.previous.load(std::memory_order_relaxed);
        p.previous.store(value, std::memory_order_relaxed);
        p.read.store(true, std::memory_order_relaxed);
        if (value == reference || isOwnValue(p, value)) continue;
        const float clamped = std::clamp(value, p.parameter->minValue(), p.parameter->maxValue());
        events.addParameter(sampleTime, p.parameter->address(), clamped);
    }
}

}  // namespace tonvaro::lv2
