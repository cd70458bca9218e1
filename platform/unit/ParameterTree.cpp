#include "platform/unit/ParameterTree.h"

#include <utility>

namespace tonvaro::unit {

std::unique_ptr<ParameterTree> ParameterTree::createWithChildren(
    std::vector<std::unique_ptr<UnitParameter>> children) {
    return std::unique_ptr<ParameterTree>(new ParameterTree(std::move(children)));
}

ParameterTree::ParameterTree(std::vector<std::unique_ptr<UnitParameter>> children) : children_(std::move(children)) {
    for (auto& parameter : children_) {
        parameter->tree_ = this;
        byAddress_.emplace(parameter->address(), parameter.get());
    }
}

UnitParameter* ParameterTree::parameterWithAddress(uint64_t address) const {
    auto found = byAddress_.find(address);
    return found == byAddress_.end() ? nullptr : found->second;
}

}  // namespace tonvaro::unit
