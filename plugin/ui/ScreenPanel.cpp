#include "plugin/ui/ScreenPanel.h"

#include "engine/core/QBDSP.h"
#include "plugin/ui/SKScreen.h"

namespace tonvaro {

void ScreenPanelState::record(const std::string& name, int a, int b) {
    std::string call = name;
    for (int value : {a, b})
        if (value != INT32_MIN) call += " " + std::to_string(value);
    calls.push_back(std::move(call));
}

void ScreenPanelState::enterSelectionMode(int mode) {
    selection = mode;
    record("enterSelectionMode", mode);
    if (screen) screen->enterSelectionMode(mode);
}

void ScreenPanelState::safeSetParameter(int32_t address, float value) {
    parameterSets.emplace_back(address, value);
    if (engine_) engine_->safeSetParameter(QBParam(address), value);
}

void ScreenPanelState::openPattern(int32_t code) {
    record("openPattern", code);
    if (engine_) engine_->goToPattern = code;
}

bool ScreenPanelState::presentAlert(const std::shared_ptr<TAVAlert>& alert) {
    if (!hasAudioUnit || !alert) return false;
    alerts.push_back(alert);
    return true;
}

}  // namespace tonvaro
