#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"

namespace tonvaro {

namespace {

// The row of an address of one of the three tables (mixer aliases and
// command codes are resolved by the caller).
const one_parameter* rowForAddress(QBParam address) {
    if (address > 0x7FFF) return nullptr;
    switch (paramClass(address)) {
        case ParamClass::Part: return partParameterByNumber(partParamNumber(address));
        case ParamClass::Pattern: return patternParameterByNumber(int32_t(address));
        case ParamClass::Global: return globalParameterByNumber(int32_t(address));
        case ParamClass::None: return nullptr;
    }
    return nullptr;
}

}  // namespace

void QBDSP::setParameter(QBParam address, float value, int bankSelector) {
    // Addresses from outside (host events, stored maps) that fall outside the
    // value arrays are ignored rather than written past them.
    if (address > 0x7FFF) return;
    const one_parameter* row = rowForAddress(address);
    switch (paramClass(address)) {
        case ParamClass::Part: {
            one_part_param& part = partRecord(partOfAddress(address), bankSelector);
            part.partParameterValues[partParamNumber(address)] = value;
            if (row) writeParameterField(*row, part, value);
            break;
        }
        case ParamClass::Pattern:
            if (address - kPatternParamBase >= uint32_t(kPatternParamCount)) return;
            patternParams.patternParameterValues[address - kPatternParamBase] = value;
            if (row) writeParameterField(*row, patternParams, value);
            break;
        case ParamClass::Global:
            if (address - kGlobalParamBase >= uint32_t(kGlobalParamSlots)) return;
            GlobalParameterValues[address - kGlobalParamBase] = value;
            if (row) writeParameterField(*row, globals, value);
            break;
        case ParamClass::None:
            break;
    }
}

float QBDSP::setDefaultParameterValue(QBParam address, int bankSelector) {
    const one_parameter* row = rowForAddress(address);
    if (!row) return 0;
    setParameter(address, row->def, bankSelector);
    if ((PS ^ bankSelector) == PS) releaseCaughtBonds(address);
    return row->def;
}

float QBDSP::getParameter(QBParam address) const {
    if (address == 0 || address > 0x7FFF) return 0;
    switch (paramClass(address)) {
        case ParamClass::Part:
            return partRecord(partOfAddress(address)).partParameterValues[partParamNumber(address)];
        case ParamClass::Pattern:
            if (address - kPatternParamBase >= uint32_t(kPatternParamCount)) return 0;
            return patternParams.patternParameterValues[address - kPatternParamBase];
        case ParamClass::Global:
            if (address - kGlobalParamBase >= uint32_t(kGlobalParamSlots)) return 0;
            return GlobalParameterValues[address - kGlobalParamBase];
        case ParamClass::None:
            return 0;
    }
    return 0;
}

void QBDSP::handleParameterEvent(const ParameterEventData& event) {
    if (event.address > 0xFFFF) return;
    auto address = QBParam(event.address);
    setParameter(address, event.value, 0);
    refreshUIParameter.write(int32_t(address));
}

}  // namespace tonvaro
