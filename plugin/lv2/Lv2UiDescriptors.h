#pragma once

#include <lv2/ui/ui.h>

namespace tonvaro::lv2 {

class Lv2PanelWindow;

// The LV2 UI descriptors of the two builds: the front panel as an X11 UI
// embedded in the host's window, driven by the host's idle calls, showing
// the running unit that the host hands over through instance access.
const LV2UI_Descriptor& multiOutputUiDescriptor();
const LV2UI_Descriptor& singleOutputUiDescriptor();

// The panel's window of a UI handle these descriptors made.
Lv2PanelWindow& panelWindowOf(LV2UI_Handle handle);

}  // namespace tonvaro::lv2
