#include "engine/core/PlayMode.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/store/UndoMan.h"
#include "plugin/TonvaroAudioUnit.h"

namespace tonvaro {
namespace {

constexpr const char* kUnitSettingsKey = "unitSettings";
constexpr const char* kAuStateKey = "AuState";

}  // namespace

// The panel's settings without "unitLoaded" (an in-memory mark), with "*"
// when the pattern was edited since it was loaded or saved.
plist::Dictionary TonvaroAudioUnit::savedSettings() {
    if (UnitPanel* panel = mainlayer_.load(std::memory_order_acquire)) panel->saveSettings(unitSettings_);
    plist::Dictionary settings = unitSettings_;
    settings.erase("unitLoaded");
    if (!kernel_->undoMan || kernel_->undoMan->isFresh()) {
        settings.erase("*");
    } else {
        settings["*"] = 1;
    }
    return settings;
}

plist::Dictionary TonvaroAudioUnit::fullState() {
    plist::Dictionary state = UnitBase::fullState();
    state[kUnitSettingsKey] = savedSettings();
    if (auto pattern = kernel_->getFullCurrentPatternStateAU()) state[kAuStateKey] = std::move(*pattern);
    return state;
}

void TonvaroAudioUnit::setFullState(const plist::Dictionary& state) {
    std::lock_guard lock(engineWorkMutex_);
    const plist::Value* settings = state.contains(kUnitSettingsKey) ? &state.at(kUnitSettingsKey) : nullptr;
    if (settings && settings->dictionary()) unitSettings_ = *settings->dictionary();

    const bool wasPlaying = (kernel_->playMode & kPlaying) != 0;
    if (wasPlaying) stopPlayback();
    UnitBase::setFullState(state);
    waitForRenderCycle(*kernel_);
    kernel_->loadSettingsForAU(&unitSettings_);
    if (multiOutput_) restoreBusAssignment();

    auto pattern = state.find(kAuStateKey);
    if (pattern != state.end() && pattern->second.dictionary()) {
        kernel_->putFullCurrentPatternStateAU(*pattern->second.dictionary());
    }
    if (wasPlaying) kernel_->safeSetTimeline(-0.0001);
}

// The render thread may be running: the transport stops at once and the
// held notes are released through the queue, on the render thread.
void TonvaroAudioUnit::stopPlayback() {
    kernel_->playMode = 0;
    for (int p = 0; p < kParts; ++p) kernel_->safeAllNotesOff(p);
}

// "busses": one byte per part; a part naming no bus of this unit plays on bus 0.
void TonvaroAudioUnit::restoreBusAssignment() {
    auto stored = unitSettings_.find("busses");
    if (stored == unitSettings_.end()) return;
    const plist::Data* busses = stored->second.data();
    if (!busses || busses->size() < size_t(kParts)) return;
    for (int p = 0; p < kParts; ++p) {
        const uint8_t bus = (*busses)[size_t(p)];
        kernel_->SBusAssign[p] = bus < kOutputBusses ? bus : 0;
    }
}

}  // namespace tonvaro
