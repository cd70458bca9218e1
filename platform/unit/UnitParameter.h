#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/rt.h"

namespace tonvaro::unit {

class ParameterTree;

// How a host shows a parameter's value: a list index or a plain number.
enum class ParameterUnit { Indexed, Custom };

enum ParameterFlags : uint32_t {
    kParameterReadable = 1u << 30,
    kParameterWritable = 1u << 31,
};

// One host-visible parameter. Its value is stored here; the tree it belongs
// to may provide values from elsewhere and observes every change made
// through setValue (by the host or the unit's own user interface).
class UnitParameter {
public:
    struct Description {
        std::string identifier;
        std::string name;
        uint64_t address = 0;
        float minValue = 0;
        float maxValue = 1;
        ParameterUnit unit = ParameterUnit::Custom;
        uint32_t flags = kParameterReadable | kParameterWritable;
    };

    explicit UnitParameter(Description description);
    UnitParameter(const UnitParameter&) = delete;
    UnitParameter& operator=(const UnitParameter&) = delete;

    const std::string& identifier() const { return description_.identifier; }
    const std::string& name() const { return description_.name; }
    uint64_t address() const { return description_.address; }
    float minValue() const { return description_.minValue; }
    float maxValue() const { return description_.maxValue; }
    ParameterUnit unit() const { return description_.unit; }
    uint32_t flags() const { return description_.flags; }

    // The tree's provided value when it has a provider, else the stored one.
    TONVARO_RT float value() const;
    // A change from outside the implementation: stored (clamped to the range;
    // a value that is not a number is ignored) and passed to the tree's observer.
    void setValue(float value);
    // The implementation's own value copied in: stored, not observed.
    void refreshValue(float value);
    // The value as text: the tree's formatter for `value`, or for the current
    // value when `value` is null.
    std::string stringFromValue(const float* value) const;

private:
    friend class ParameterTree;
    float clamped(float value) const;

    Description description_;
    std::atomic<float> value_{0};
    ParameterTree* tree_ = nullptr;
};

}  // namespace tonvaro::unit
