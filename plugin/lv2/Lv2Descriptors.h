#pragma once

#include <lv2/core/lv2.h>

namespace tonvaro::lv2 {

// The LV2 descriptors of the two builds: the multi-output plug-in
// (8 stereo busses) and the single-output one (1 stereo bus).
const LV2_Descriptor& multiOutputDescriptor();
const LV2_Descriptor& singleOutputDescriptor();

}  // namespace tonvaro::lv2
