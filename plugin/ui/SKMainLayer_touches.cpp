// Touch routing: every touch of the panel goes to the first control that
// claims it, layer by layer; the claiming control then follows that finger.
// Also the screen's navigation buttons and the end of the SHIFT latch.
#include <algorithm>

#include "engine/core/QBDSP.h"
#include "engine/store/SampleCache.h"
#include "engine/store/UndoMan.h"
#include "panel/StepEntrySessions.h"
#include "platform/time/HostTime.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKChannel.h"
#include "plugin/ui/SKFader.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SKPad.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTouchPad.h"
#include "plugin/ui/TAVScroller.h"
#include "plugin/ui/TAVTouch.h"

namespace tonvaro {

namespace {

constexpr int kEditPage = 0, kMixerPage = 1;
constexpr int kWaveSelection = 1, kMenus = 6, kPatternList = 7;
constexpr double kSampleCacheIdleSeconds = 300;

template <typename Control>
bool anyTakes(const std::vector<std::shared_ptr<Control>>& controls, const TAVTouch& touch) {
    return std::any_of(controls.begin(), controls.end(), [&](const auto& c) { return c && c->touchBegan(touch); });
}

template <typename Control>
bool anyFollows(const std::vector<std::shared_ptr<Control>>& controls, const TAVTouch& touch) {
    return std::any_of(controls.begin(), controls.end(), [&](const auto& c) { return c && c->touchMoved(touch); });
}

template <typename Controls>
void endOnAll(const Controls& controls, const TAVTouch& touch) {
    for (const auto& c : controls)
        if (c) c->touchEnded(touch);
}

void freeIdleSamples(QBDSP* e) {
    if (e && e->sampleCache) e->sampleCache->freeCacheOlderThan(hosttime::absoluteTime() - kSampleCacheIdleSeconds);
}

}  // namespace

void SKMainLayer::touchesBegan(const std::vector<sg::Touch>& touches) {
    for (const sg::Touch& t : touches) touchBegan(TAVTouch(t));
}

void SKMainLayer::touchesMoved(const std::vector<sg::Touch>& touches) {
    for (const sg::Touch& t : touches) touchMoved(TAVTouch(t));
}

void SKMainLayer::touchesEnded(const std::vector<sg::Touch>& touches) {
    for (const sg::Touch& t : touches) touchEnded(TAVTouch(t));
}

void SKMainLayer::touchesCancelled(const std::vector<sg::Touch>& touches) { touchesEnded(touches); }

void SKMainLayer::touchBegan(const TAVTouch& touch) {
    // A touch while a learn is pending ends it, unless a learnable control takes it.
    if (midiLearnControl_) turnLearnOff_ = true;
    touchesHeld_ += 1;
    ignoreTouch_ = false;
    const bool scrollerShown = scroller_ && scroller_->visible();
    if (scrollerShown && scroller_->touchBegan(touch)) return;

    if (isOffline()) {
        if (scrollerShown) {
            scroller_->setNormValue(1);
            if (scroller_->handler()) scroller_->handler()(*scroller_);
        }
        if (screen_) screen_->showMessage("Unit is offline!");
        return;
    }

    if (anyTakes(buttons_, touch)) {
        if (shiftLock_) cancelShiftLock();
        return;
    }
    turnLearnOff_ = false;
    if (anyTakes(knobs_, touch)) return;
    turnLearnOff_ = true;

    if (screenPage_ == kMixerPage) {
        turnLearnOff_ = false;
        if (anyTakes(faders_, touch)) return;
        for (const auto& strip : channel_)
            if (strip && strip->touchBegan(touch)) return;
        turnLearnOff_ = true;
    } else if (screenPage_ == kEditPage && screen_ && screen_->touchBegan(touch)) {
        if (shiftLock_) cancelShiftLock();
        return;
    }

    for (const auto& pad : pads_)
        if (pad && pad->touchBegan(touch)) return;
    if (shiftLock_) cancelShiftLock();
    if (touchPad_) touchPad_->touchBegan(touch);
}

void SKMainLayer::touchMoved(const TAVTouch& touch) {
    if (ignoreTouch_) return;
    if (touchPad_ && touchPad_->touchMoved(touch)) return;
    if (scroller_ && scroller_->visible() && scroller_->touchMoved(touch)) return;
    if (anyFollows(buttons_, touch) || anyFollows(knobs_, touch)) return;
    if (screenPage_ == kMixerPage) {
        if (anyFollows(faders_, touch)) return;
        for (const auto& strip : channel_)
            if (strip && strip->touchMoved(touch)) return;
    } else if (screenPage_ == kEditPage && screen_ && screen_->touchMoved(touch)) {
        return;
    }
    // A finger sliding onto another pad plays that pad.
    if (touch.locationInWindow().y < 0) return;
    for (const auto& pad : pads_) {
        if (!pad) continue;
        pad->touchMoved(touch);
        if (pad->touchBegan(touch)) return;
    }
}

void SKMainLayer::touchEnded(const TAVTouch& touch) {
    ignoreTouch_ = false;
    touchesHeld_ = std::max(0, touchesHeld_ - 1);
    if (scroller_ && scroller_->visible() && scroller_->touchEnded(touch)) return;
    if (midiLearnControl_ && turnLearnOff_) {
        turnLearnOff_ = false;
        cancelMidiLearn();
    }
    if (touchesHeld_ == 0) closeStepEntrySessions(qbdsp_ ? qbdsp_->undoMan.get() : nullptr, SeqUndoSessionID_,
                                                  EraseUndoSessionID_);
    endOnAll(buttons_, touch);
    endOnAll(knobs_, touch);
    if (touchPad_) touchPad_->touchEnded(touch);
    if (screenPage_ == kMixerPage) {
        endOnAll(faders_, touch);
        endOnAll(channel_, touch);
    } else if (screenPage_ == kEditPage && screen_) {
        screen_->touchEnded(touch);
    }
    endOnAll(pads_, touch);
}

void SKMainLayer::releaseTouches() {
    touchesHeld_ = 0;
    ignoreTouch_ = false;
    for (const auto& button : buttons_)
        if (button && button->touched()) button->releaseTouch();
    for (const auto& knob : knobs_)
        if (knob && knob->drag) knob->releaseTouch();
    if (touchPad_) touchPad_->releaseTouch();
    if (screen_) screen_->releaseTouch();
    for (const auto& pad : pads_)
        if (pad) pad->releaseTouch();
}

void SKMainLayer::enterButton() {
    if (shiftHeld_ || !screen_) return;
    const bool songMode = qbdsp_ && qbdsp_->globals.SSongMode != 0;
    if (selectionMode_ == kPatternList && songMode) {
        enterSelectionMode(kMenus);
    } else if (selectionMode_ == kWaveSelection) {
        screen_->enterButton();
    } else if (!stepEditor_) {
        enterSelectionMode(kMenus);
    } else if (editCursor_ != 0) {
        screen_->downButton();
    } else {
        editCursor_ = 1;
        if (qbdsp_ && qbdsp_->undoMan) qbdsp_->undoMan->separate();
        screen_->showEditCursor();
        if (enterButton_) enterButton_->setValue(1);
    }
}

void SKMainLayer::exitButton() {
    if (!screen_) return;
    if (selectionMode_ != 0) {
        screen_->exitButton();
    } else if (qbdsp_ && qbdsp_->goToPattern != qbdsp_->patternNumber) {
        qbdsp_->goToPattern = int32_t(qbdsp_->patternNumber);
        showPresetNameOfPattern(qbdsp_->patternNumber);
        return;
    }
    if (sampleEditor_ || sliceEditor_) {
        screen_->hideSampleEditor();
        showCurrentSlice();
        updateEditLabels();
        displayPadMode();
    } else if (stepEditor_) {
        if (editCursor_ != 0) {
            editCursor_ = 0;
            if (enterButton_) enterButton_->setValue(0);
            screen_->showEditCursor();
        } else {
            screen_->hideEditor();
        }
    }
    freeIdleSamples(qbdsp_);
}

void SKMainLayer::upButton() {
    if (screen_) screen_->upButton();
}

void SKMainLayer::downButton() {
    if (screen_) screen_->downButton();
}

void SKMainLayer::cancelShiftLock() {
    setShiftHeld(false);
    shiftLock_ = false;
    if (shiftButton_) {
        shiftButton_->setBlinkMode(SKButton::kBlinkNone);
        shiftButton_->setValue(0);
    }
    if (screen_) screen_->setBarHighlight(false);
}

}  // namespace tonvaro
