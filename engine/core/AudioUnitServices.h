#pragma once

#include "platform/plist/Value.h"
#include "platform/rt.h"

namespace tonvaro {

class FrontPanelServices;

// What the engine asks of the plug-in unit that owns it: the unit's saved
// settings (restored with the host's project) and its front panel, which
// exists only while the plug-in's view is shown. Main thread only.
class AudioUnitServices {
public:
    virtual ~AudioUnitServices() = default;

    virtual plist::Dictionary& unitSettings() = 0;
    // The front panel, or null while no view is shown.
    TONVARO_RT virtual FrontPanelServices* mainlayer() = 0;
};

}  // namespace tonvaro
