#include "platform/unit/UnitParameter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/unit/ParameterTree.h"

namespace tonvaro::unit {

UnitParameter::UnitParameter(Description description) : description_(std::move(description)) {
    value_ = description_.minValue;
}

float UnitParameter::value() const {
    // The provider the unit sets up with the tree reads the engine's plain
    // value, a marked function.
    if (tree_ && tree_->valueProvider) return TONVARO_RT_TRUSTED(tree_->valueProvider(*this));
    return value_.load(std::memory_order_relaxed);
}

void UnitParameter::setValue(float value) {
    if (std::isnan(value)) return;
    const float stored = clamped(value);
    value_.store(stored, std::memory_order_relaxed);
    if (tree_ && tree_->valueObserver) tree_->valueObserver(*this, stored);
}

void UnitParameter::refreshValue(float value) {
    if (std::isnan(value)) return;
    value_.store(clamped(value), std::memory_order_relaxed);
}

std::string UnitParameter::stringFromValue(const float* value) const {
    if (tree_ && tree_->stringFromValue) return tree_->stringFromValue(*this, value);
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value ? *value : this->value()));
    return text;
}

float UnitParameter::clamped(float value) const {
    return std::clamp(value, description_.minValue, description_.maxValue);
}

}  // namespace tonvaro::unit
