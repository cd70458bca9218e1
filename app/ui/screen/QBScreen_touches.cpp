#include <algorithm>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "panel/MenuLists.h"
#include "panel/MenuNumbers.h"
#include "panel/ScreenText.h"
#include "panel/SelectionRows.h"

// The screen as a touch surface: one finger at a time goes to the value
// pop-up, the song editor's buttons, the preset tabs, the lists, and then
// the hot spots of the main display (the pattern line, the lock icon, the
// tempo line, the sample view, the mute icon and the step editor).
namespace tonvaro {

namespace {

constexpr int kTouchHeldIdle = 100000;  // no list closes by itself while a finger is down

}  // namespace

bool QBScreen::touchBegan(const sg::Touch& touch) {
    if (touched_ || tableRefreshNeeded_ != 0) return false;
    const sg::Point p = touch.locationIn(*this);
    if (!clippingRegionInNodeCoordinates().contains(p)) return false;
    touched_ = true;
    touchId_ = touch.id();
    menuIdle_ = kTouchHeldIdle;
    baseP_ = p;
    if (msgcount_ > 1) msgcount_ = 1;  // an open message goes on the next frame
    if (valueTable_) {
        // A touch beside the pop-up closes it and does nothing else.
        if (!valueTable_->touchBegan(touch)) exitButton();
        return true;
    }
    if (touchSongEditButtons(p) || touchPresetTabs(p)) return true;
    for (TAVTable* table : {itemTable_.get(), folderTable_.get(), singleTable_.get()})
        if (!table->isHidden() && table->touchBegan(touch)) return true;
    touchMainDisplay(touch, p);
    return true;
}

void QBScreen::touchMainDisplay(const sg::Touch& touch, sg::Point p) {
    QBDSP& dsp = engine();
    const bool patternLineShown = mainDisplayShown();
    const bool onSongLine = !songlabel_->isHidden() && !songlabel_->text().empty() && songlabel_->frame().contains(p);
    if (patternLineShown && (patternlabel_->frame().contains(p) || onSongLine)) {
        if (dsp.globals.SPatLock != 0) {
            showMessage("Pattern Lock!");
            app::tavBlink(*lockicon_, 3, 0.5);
        } else {
            enterSelectionMode(kPatternMode);
            notifyPanel(PanelEffect::EnterSelectionMode, kPatternMode);
        }
        return;
    }
    if (!lockicon_->isHidden() && lockicon_->frame().contains(p)) {
        ask({"Turn Off the Lock?", "Do you want to turn off the pattern change lock now?", {"Yes", "Cancel"},
             std::nullopt, [this](int button, std::optional<std::string>) {
                 if (button == 0) changeParameter(kPatternLock, 0);
             }});
        return;
    }
    if (selectionMode_ == kMainDisplay && toptitle_->frame().contains(p)) {
        openMenuForParameter(dsp.globals.SSongMode != 0 ? kSongTempo : kPatternBpm);
        return;
    }
    if (touchSampleView(p)) return;
    if (!bar2_->isHidden() && partMute_->frame().contains(touch.locationIn(*bar2_))) {
        toggleCurrentPartMute();
        return;
    }
    touchStepEditor(p);
}

void QBScreen::toggleCurrentPartMute() {
    QBDSP& dsp = engine();
    const int part = std::clamp(int(dsp.curPart), 0, kParts - 1);
    const QBParam address = partParamAddress(part, kPartMute);
    const bool wasMuted = dsp.getParameter(address) != 0;
    // Through the engine's queue, so the render thread sees one whole change;
    // the icon shows the new state at once.
    dsp.safeSetParameter(address, wasMuted ? 0 : 1);
    showMessage(screenText(wasMuted ? "Part %d Unmuted" : "Part %d Muted", part + 1));
    app::showFrame(*partMute_, wasMuted ? "sound1.png" : "sound0.png");
}

bool QBScreen::touchMoved(const sg::Touch& touch) {
    if (!touched_ || touch.id() != touchId_) return false;
    menuIdle_ = kMenuIdleFrames;
    const sg::Point p = touch.locationIn(*this);
    if (resizing_) {
        // Dragging down zooms in.
        setSampleZoom(float(std::clamp(smpScaleBase_ - 0.04 * (p.y - baseP_.y), 1.0, 10.0)));
        return true;
    }
    if (notesTapped_ && stepEditorOpen_) {
        dragStepRange(p);
        return true;
    }
    if (valueTable_) valueTable_->touchMoved(touch);
    for (TAVTable* table : {itemTable_.get(), folderTable_.get(), singleTable_.get()}) table->touchMoved(touch);
    return true;
}

void QBScreen::touchEnded(const sg::Touch& touch) {
    if (!touched_ || touch.id() != touchId_) return;
    touched_ = resizing_ = notesTapped_ = false;
    menuIdle_ = kMenuIdleFrames;
    // A list's handler may close the pop-up: hold it while its touch ends.
    if (std::shared_ptr<TAVTable> popUp = valueTable_) popUp->touchEnded(touch);
    for (TAVTable* table : {itemTable_.get(), folderTable_.get(), singleTable_.get()}) table->touchEnded(touch);
}

void QBScreen::releaseTouch() { touched_ = resizing_ = notesTapped_ = false; }

}  // namespace tonvaro
