// The entry points of one build's plug-in library, the plug-in and its
// panel; TONVARO_LV2_MULTI_OUTPUT chooses the build.
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include "plugin/lv2/Lv2Descriptors.h"
#include "plugin/lv2/Lv2UiDescriptors.h"

// LV2_SYMBOL_EXPORT declares the entry points extern "C" itself.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    if (index != 0) return nullptr;
    return TONVARO_LV2_MULTI_OUTPUT ? &tonvaro::lv2::multiOutputDescriptor() : &tonvaro::lv2::singleOutputDescriptor();
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    if (index != 0) return nullptr;
    return TONVARO_LV2_MULTI_OUTPUT ? &tonvaro::lv2::multiOutputUiDescriptor()
                                    : &tonvaro::lv2::singleOutputUiDescriptor();
}
