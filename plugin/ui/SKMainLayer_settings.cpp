// The panel's settings: what it restores from the unit's saved settings and
// the shared options when it is built, and what it saves into the unit.
#include <cmath>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/store/TAVFile.h"
#include "panel/CustomSkinSettings.h"
#include "panel/SkinCustomState.h"
#include "panel/UnitPanelSettings.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/TAVScroller.h"

namespace tonvaro {
namespace {

const plist::Value* optionOf(const plist::Dictionary& options, const char* key) {
    auto it = options.find(key);
    return it == options.end() ? nullptr : &it->second;
}

std::optional<int32_t> integerOption(const plist::Dictionary& options, const char* key) {
    const plist::Value* value = optionOf(options, key);
    if (!value) return std::nullopt;
    if (auto flag = value->boolean()) return int32_t(*flag);
    auto number = value->number();
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return int32_t(std::clamp(*number, -2147483648.0, 2147483647.0));
}

// Shared options that set global settings of the engine directly.
struct SharedSetting {
    const char* key;
    QBParam address;
};
constexpr SharedSetting kSharedSettings[] = {
    {"PadLabels1", kShowPadLabels},   {"VeloCurve", kVelocityCurve},       {"Meters", kMetersMode},
    {"UserBankSplit", kUserBankSplit}, {"ScaleOctaves", kScaleOctaveRange}, {"MixerOrder", kChannelsOrder},
};


}  // namespace

void SKMainLayer::loadSettings() {
    TAVFile::purgeOptions();
    const plist::Dictionary* settings = audioUnit_ ? &audioUnit_->unitSettings() : nullptr;
    QBDSP::reloadModifiedUserPatterns();
    applySharedOptions();
    const UnitPanelSettings saved = UnitPanelSettings::read(settings);
    if (saved.screenPage) {
        openPage(*saved.screenPage, false);
        if (screenPage_ != 0) refreshMixer();
    }
    applyCustomSkin();
    if (scroller_ && scroller_->visible()) {
        scroller_->setNormValue(float(saved.scrollerY.value_or(1.0)));
        if (scroller_->handler()) scroller_->handler()(*scroller_);
    }
    tpadmode_ = saved.tpadmode;
    selectPart(saved.currentPart);
    setPadMode(saved.padMode);
    if (saved.unitLoaded) {
        if (saved.stepEditor) {
            stepEditor_ = true;
        } else if (saved.sampleEditor) {
            sampleEditor_ = true;
        }
        if (saved.selectionMode != 0) enterSelectionMode(saved.selectionMode);
    }
    TAVFile::purgeOptions();
}

void SKMainLayer::applySharedOptions() {
    const plist::Dictionary& options = TAVFile::globalOptions();
    for (const SharedSetting& s : kSharedSettings) {
        if (auto value = integerOption(options, s.key)) {
            qbdsp_->unsafeSetParameter(s.address, float(*value), 0);
        } else {
            qbdsp_->unsafeSetDefaultParameterValue(s.address);
        }
    }
}

// The shared options give the custom skin; the one saved with the host's
// project, when there is one, is the look that project had.
void SKMainLayer::applyCustomSkin() {
    const plist::Dictionary& options = TAVFile::globalOptions();
    for (const CustomSkinSetting& v : kCustomSkinSettings)
        qbdsp_->*v.field = integerOption(options, v.key).value_or(v.absent);
    if (audioUnit_) readCustomSkin(*qbdsp_, &audioUnit_->unitSettings());
}

void SKMainLayer::saveSettings() {
    if (audioUnit_) saveSettings(audioUnit_->unitSettings());
}

void SKMainLayer::saveSettings(plist::Dictionary& unitSettings) {
    if (!qbdsp_) return;
    UnitPanelState state;
    state.padMode = padMode_;
    state.screenPage = screenPage_;
    state.tpadmode = tpadmode_;
    if (scroller_ && scroller_->visible()) state.scrollerY = scroller_->normValue();
    state.stepEditor = stepEditor_;
    state.sampleEditor = sampleEditor_;
    state.selectionMode = selectionMode_;
    writeUnitPanelSettings(*qbdsp_, state, multiout_, unitSettings);
    keepCustomSkinEdits(*qbdsp_);
    writeCustomSkin(*qbdsp_, unitSettings);
}

}  // namespace tonvaro
