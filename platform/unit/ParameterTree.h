#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/unit/UnitParameter.h"

namespace tonvaro::unit {

// The parameters a unit publishes, in the order it created them, with the
// implementation's handlers. Built once; the handlers are set before the host
// sees the tree and are called on the thread that reads or sets a value.
class ParameterTree {
public:
    static std::unique_ptr<ParameterTree> createWithChildren(std::vector<std::unique_ptr<UnitParameter>> children);
    ParameterTree(const ParameterTree&) = delete;
    ParameterTree& operator=(const ParameterTree&) = delete;

    std::size_t count() const { return children_.size(); }
    UnitParameter& child(std::size_t index) const { return *children_[index]; }
    // Null when no published parameter has the address.
    UnitParameter* parameterWithAddress(uint64_t address) const;

    // Called with the parameter and its new (clamped) value on every setValue.
    std::function<void(UnitParameter&, float)> valueObserver;
    // Gives a parameter's current value when the host reads it.
    std::function<float(const UnitParameter&)> valueProvider;
    // Formats a value (null: the parameter's current value).
    std::function<std::string(const UnitParameter&, const float*)> stringFromValue;

private:
    explicit ParameterTree(std::vector<std::unique_ptr<UnitParameter>> children);

    std::vector<std::unique_ptr<UnitParameter>> children_;
    std::unordered_map<uint64_t, UnitParameter*> byAddress_;
};

}  // namespace tonvaro::unit
