#include "plugin/PublishedParameters.h"

#include <cstdio>
#include <string>

#include "engine/core/QBParameters.h"

namespace tonvaro {
namespace {

unit::UnitParameter::Description describe(const one_parameter& row) {
    unit::UnitParameter::Description d;
    d.minValue = row.min;
    d.maxValue = row.max;
    d.unit = row.kind == kInteger ? unit::ParameterUnit::Indexed : unit::ParameterUnit::Custom;
    return d;
}

// Identifier: the part as one upper-case hex digit and the key's first three
// characters; name: "%d %s" with the part counted from 1.
std::unique_ptr<unit::UnitParameter> partParameter(int part, const one_parameter& row) {
    unit::UnitParameter::Description d = describe(row);
    d.identifier = std::string(1, "0123456789ABCDEF"[part]) + std::string(row.key).substr(0, 3);
    char name[48];
    std::snprintf(name, sizeof name, "%d %s", part + 1, row.name);
    d.name = name;
    d.address = uint64_t(partParamAddress(part, row.number));
    return std::make_unique<unit::UnitParameter>(std::move(d));
}

std::unique_ptr<unit::UnitParameter> patternParameter(const one_parameter& row) {
    unit::UnitParameter::Description d = describe(row);
    d.identifier = row.key;
    d.name = row.name;
    d.address = uint64_t(row.number);
    return std::make_unique<unit::UnitParameter>(std::move(d));
}

}  // namespace

std::vector<std::unique_ptr<unit::UnitParameter>> createPublishedParameters() {
    std::vector<std::unique_ptr<unit::UnitParameter>> parameters;
    parameters.reserve(kPublishedParameterCount);
    for (int part = 0; part < 16; ++part) {
        for (int32_t number : kPublishedPartParameters) {
            parameters.push_back(partParameter(part, *partParameterByNumber(number)));
        }
    }
    for (int32_t address : kPublishedPatternParameters) {
        parameters.push_back(patternParameter(*patternParameterByNumber(address)));
    }
    return parameters;
}

}  // namespace tonvaro
