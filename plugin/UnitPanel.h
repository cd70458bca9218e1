#pragma once

#include "engine/core/FrontPanelServices.h"
#include "platform/plist/Value.h"

namespace tonvaro {

// The front panel as the audio unit meets it: the engine's panel services,
// plus writing the panel's settings into the unit's settings dictionary
// before the host saves the unit. Attached while the view is shown.
class UnitPanel : public FrontPanelServices {
public:
    virtual void saveSettings(plist::Dictionary& unitSettings) = 0;
};

}  // namespace tonvaro
