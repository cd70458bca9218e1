// The entry point of one build's plug-in library; TONVARO_LV2_MULTI_OUTPUT
// chooses the build.
#include <lv2/core/lv2.h>

#include "plugin/lv2/Lv2Descriptors.h"

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    if (index != 0) return nullptr;
    return TONVARO_LV2_MULTI_OUTPUT ? &tonvaro::lv2::multiOutputDescriptor() : &tonvaro::lv2::singleOutputDescriptor();
}
