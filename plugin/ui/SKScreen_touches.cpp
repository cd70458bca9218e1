/*
 * Turns one finger's touch into actions on the lists, buttons and editors of the screen.
 * touchBegan claims the touch, keeps its hash and start point, and lets touchRegions find the
 * region that reacts. Later calls count only with the same hash, and the flags resizing_ and
 * notesTapped_, set at the start, decide whether a move zooms the sample, drags the step selection
 * or goes to the lists. touchEnded and releaseTouch clear these flags, and while touched_ is set
 * no second touch gets in.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/QBDSP.h"
#include "engine/store/UndoMan.h"
#include "panel/SelectionRows.h"
#include "platform/ui/TAVAlert.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/ScreenPanel.h"
#include "platform/sg/Actions.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVEasing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVSprite.h"
#include "plugin/ui/TAVTouch.h"

// Touches on the screen: one finger at a time, the regions tested in a
// fixed order, taps that pick, zoom drags on the sample view and step drags
// in the step editor.
namespace tonvaro {
namespace {

constexpr int kNoTimeout = 100000, kMenuIdleMax = 3600;

// Whether a point in the screen's space lies on a shown node.
bool hits(const sg::Node& screen, const sg::Node& node, sg::Point inScreen) {
    // A node without a parent has no space to convert the point into, so it counts as not hit.
    if (!node.isVisibleInTree() || !node.parent()) return false;
    return node.containsPoint(node.parent()->convertPoint(inScreen, screen));
}

// The step a mark in the note layer stands for ("%d" of step × 4 + voice).
int markStep(const std::string& name) {
    // A name that does not start with a number leaves -1 here, and the caller gets -1 as the step.
    int value = -1;
    std::from_chars(name.data(), name.data() + name.size(), value);
    // The name "22" gives step 5, since 22 is 5 × 4 + 2, with voice 2 in the low two bits.
    return value < 0 ? -1 : value >> 2;
}

}  // namespace

// Maps the width of the editor to the steps of the bar on show. The 0.01 taken off keeps the right
// edge inside: with 16 steps, x equal to editW_ gives 15.99 and so step 15, not 16. The bar comes
// from the edit step rounded down to 16, so with edit step 20 the same touch gives 16 + 15 = 31.
int SKScreen::stepUnderTouch(sg::Point inEditor) const {
    const double s = double(std::clamp<int64_t>(engine().patternParams.stepsPerBar, 1, 16));
    const double g = s - 0.01;
    const int inBar = std::clamp(int(std::trunc(inEditor.x / editW_ * g)), 0, int(std::trunc(g)));
    return inBar + (panel_->editStep() & ~15);
}

bool SKScreen::hasNoteMark(int step) const {
    for (const auto& child : notelayer_->children())
        if (markStep(child->name()) == step) return true;
    return false;
}

bool SKScreen::touchBegan(const TAVTouch& touch) {
    // While tableRefreshNeeded_ is counting down, update() is about to enter the selection mode
    // again, so a touch has to wait until the count is 0.
    if (touched_ || tableRefreshNeeded_ != 0) return false;
    const sg::Point p = touch.locationInNode(*this);
    if (!sg::Rect(-w_ / 2, -h_ / 2, w_, h_).contains(p)) return false;
    touched_ = true;
    touchhash_ = touch.hash();
    menuIdle_ = kNoTimeout;
    base_p_ = p;
    // Cuts a message short: with 1 left, the next update() that finds the box fully opaque hides
    // it.
    if (msgcount_ > 1) msgcount_ = 1;
    // The touch is claimed whether or not a region reacts, so its moves and its end still arrive
    // here.
    touchRegions(touch, p);
    return true;
}

void SKScreen::touchRegions(const TAVTouch& touch, sg::Point p) {
    QBDSP& dsp = engine();
    const int mode = panel_->selectionMode();
    // An open value table takes the whole screen: a touch beside it calls exitButton(), and
    // nothing beneath gets to see it.
    if (valueTable_) {
        if (valueTable_->touchBegan(touch)) return;
        if (valueTable_) exitButton();
        return;
    }
    if (panel_->songEditor() && hits(*this, *songEditLayer_, p)) {
        // A touch on the strip between the buttons leaves 0, which clears the choice.
        int chosen = 0;
        for (size_t j = 0; j < SEButtons_.size(); ++j)
            if (hits(*this, *SEButtons_[j], p)) chosen = int(j) + 1;
        setSEButtonCurrent(chosen);
        return;
    }
    if (presetButtonLayer_->isVisibleInTree() && touchPresetSwitch(p)) return;
    for (SKTable* table : {itemTable_.get(), folderTable_.get(), singleTable_.get()})
        if (table->touchBegan(touch)) return;
    if (mode == kMainDisplay && !editor_->visible() && !smpEditor_->visible() &&
        (hits(*this, *patternlabel_, p) || hits(*this, *songlabel_, p))) {
        if (globals().SPatLock != 0)
            blinkPatternLock();
        else
            panel_->enterSelectionMode(kPatternMode);
    }
    if (lockicon_->visible() && hits(*this, *lockicon_, p)) {
        confirm("Turn Off the Lock?", "Do you want to turn off the pattern change lock now?", {"Yes", "Cancel"},
                [this](int b) {
                    // The answer is an index into the labels given above, so 0 is "Yes".
                    if (b == 0) changeParameter(kPatternLock, 0);
                });
    }
    if (smpEditor_->visible()) {
        for (size_t i = 0; i < smpButtons_.size(); ++i) {
            if (!hits(*this, *smpButtons_[i], p)) continue;
            pressSampleButton(int(i));
            return;
        }
        // A touch on none of the buttons starts a zoom drag. The scale of this moment is kept, so
        // touchMoved can work from the whole distance instead of adding up small steps.
        resizing_ = true;
        smpScale_base_ = smpScale_;
    }
    if (bar2_->visible() && hits(*this, *partMute_, p)) {
        const int part = std::clamp<int>(dsp.curPart, 0, 15);
        one_part_param& record = dsp.partRecord(part);
        const bool wasMuted = record.muted != 0;
        // The mute is held twice, in the record and in the part's parameter values, and both must
        // change together because changeSongMutes() reads it as a parameter.
        record.muted = wasMuted ? 0 : 1;
        record.partParameterValues[kPartMute] = float(record.muted);
        showMessage("Part " + std::to_string(part + 1) + (wasMuted ? " Unmuted" : " Muted"));
        showPartColor();
        return;
    }
    if (editor_->visible()) touchStepEditor(editor_->convertPoint(p, *this));
}

// Takes the undo point before any change and redraws the sample view after it. A button number
// without a case returns before the redraw.
void SKScreen::pressSampleButton(int button) {
    QBDSP& dsp = engine();
    if (undo()) undo()->addUndoForPart(dsp.curPart);
    auto flip = [&](int number) {
        // Toggles the lowest bit of the whole-number value, so 0 becomes 1 and 1 becomes 0.
        const int address = partAddress(number);
        panel_->safeSetParameter(address, float(int(dsp.getParameter(QBParam(address))) ^ 1));
    };
    switch (button) {
    case 0:
        flip(kPartEditKnobs);
        resetEditParams(false);
        panel_->updateEditLabels();
        break;
    case 1: flip(kPartReverse); break;
    case 2: {
        const int address = partAddress(kPartLoop);
        // The loop setting has three values and goes round: 0, 1, 2, then 0 again.
        panel_->safeSetParameter(address, float((int(dsp.getParameter(QBParam(address))) + 1) % 3));
        break;
    }
    case 3: flip(kPartRepitch); break;
    default: return;
    }
    showPartNumber();
    updateSampleEditor();
}

void SKScreen::touchStepEditor(sg::Point q) {
    // Below this height lies the grid of steps; a touch at or above it is matched against the nine
    // labels instead.
    if (q.y < editH_ / 2) {
        const int step = stepUnderTouch(q);
        // A fresh tap drops any range of steps. touchMoved can stretch a new one from here while
        // shift is held.
        panel_->setEditStepMulti(0);
        setStepCursor(step);
        notesTapped_ = true;
        if (hasNoteMark(step)) {
            panel_->previewNote(step, 0);
            panel_->loadDefaultNoteFrom(step);
        }
        return;
    }
    for (int i = 0; i < 9; ++i) {
        const sg::Point label = editLabel_[size_t(i)]->position();
        // The first four labels are wider targets than the other five: with editW_ at 400 they
        // reach 50 units to either side, the rest 40.
        const double reach = (i < 4 ? 0.125 : 0.1) * editW_;
        if (std::fabs(q.x - label.x) >= reach || std::fabs(q.y - label.y) >= 10) continue;
        panel_->setEditCursor(i + 1);
        if (undo()) undo()->separate();
        showEditCursor();
        panel_->setEnterButtonValue(1);
        // Only the first four labels preview a voice, and only for a single step, not for a range.
        if (i < 4 && panel_->editStepMulti() == 0) panel_->previewNote(panel_->editStep(), i + 1);
        return;
    }
}

bool SKScreen::touchPresetSwitch(sg::Point p) {
    const int mode = panel_->selectionMode();
    const auto& children = presetButtonLayer_->children();
    // Children: the curtain, then "PRESET >" and "< WAVE".
    if (children.size() < 3) return false;
    const std::shared_ptr<sg::Node> curtain = children[0];
    const auto slide = [](sg::Point to) {
        return sg::actions::moveTo(to, 0.3).withTiming(tavExponentialEaseOut);
    };
    if (mode == kPartWaveMode && hits(*this, *children[1], p)) {
        presetButtonLayer_->removeAllActions();
        curtain->removeAllActions();
        curtain->setHidden(false);
        curtain->setAlpha(1);
        // The curtain waits one width to the right inside the layer. When the layer has slid to
        // -seditW_, the two offsets cancel and the curtain covers the view.
        curtain->setPosition({seditW_, curtain->position().y});
        // The mode changes only once the curtain covers the rows, and the fade then uncovers the
        // new list. The closure holds the curtain by shared pointer, so it lives until the slide
        // has ended.
        presetButtonLayer_->run(sg::actions::sequence({slide({-seditW_, 0}), sg::actions::call([this, curtain] {
                                                           panel_->enterSelectionMode(kPartPresetMode);
                                                           curtain->run(sg::actions::fadeOut(0.1));
                                                       })}));
        return true;
    }
    if (mode == kPartPresetMode && hits(*this, *children[2], p)) {
        presetButtonLayer_->removeAllActions();
        curtain->removeAllActions();
        // In this direction the mode changes first. The layer is then put at the far end and
        // slides back to 0, carrying the curtain out of view.
        panel_->enterSelectionMode(kPartWaveMode);
        presetButtonLayer_->setPosition({-seditW_, 0});
        curtain->setHidden(false);
        curtain->setAlpha(1);
        curtain->setPosition({seditW_, curtain->position().y});
        presetButtonLayer_->run(
            sg::actions::sequence({slide({0, 0}), sg::actions::call([curtain] { curtain->setHidden(true); })}));
        return true;
    }
    return false;
}

bool SKScreen::touchMoved(const TAVTouch& touch) {
    if (!touched_ || touch.hash() != touchhash_) return false;
    menuIdle_ = kMenuIdleMax;
    const sg::Point p = touch.locationInNode(*this);
    if (resizing_) {
        // Lowering y by 50 adds 2 to the scale the drag began with, so 1 becomes 3. Moving back to
        // the start point restores the old scale, and the result stays between 1 and 10.
        setSampleZoom(std::clamp(float(smpScale_base_ - 0.04 * (p.y - base_p_.y)), 1.0f, 10.0f));
        return true;
    }
    if (notesTapped_ && editor_->visible()) {
        const int h = stepUnderTouch(editor_->convertPoint(p, *this));
        const int first = panel_->editStep();
        // The length counts the steps after the first: with shift held, a first step of 4 and the
        // finger on 7 give 3, covering steps 4 to 7. Left of the first step, or without shift, the
        // selection becomes the single step under the finger.
        int start = h, length = 0;
        if (panel_->shiftHeld() && h >= first) {
            start = first;
            length = h - first;
        }
        // Small moves inside the same step end here, or they would preview the note again and
        // again.
        if (start == first && length == panel_->editStepMulti()) return true;
        panel_->setEditStep(start);
        panel_->setEditStepMulti(length);
        setStepCursor(h);
        if (length == 0 && hasNoteMark(h)) panel_->previewNote(h, 0);
        return true;
    }
    for (SKTable* table : {valueTable_.get(), itemTable_.get(), folderTable_.get(), singleTable_.get()})
        if (table) table->touchMoved(touch);
    return true;
}

void SKScreen::touchEnded(const TAVTouch& touch) {
    if (!touched_ || touch.hash() != touchhash_) return;
    // The flags are cleared before the lists hear of the end, because their touchEnded can run a
    // tap handler that acts on the screen.
    touched_ = resizing_ = notesTapped_ = false;
    menuIdle_ = kMenuIdleMax;
    for (SKTable* table : {valueTable_.get(), itemTable_.get(), folderTable_.get(), singleTable_.get()})
        if (table) table->touchEnded(touch);
}

// Ends the touch without a tap: the lists stop their drags, but no row is picked.
void SKScreen::releaseTouch() {
    if (!touched_) return;
    touched_ = resizing_ = notesTapped_ = false;
    menuIdle_ = kMenuIdleMax;
    for (SKTable* table : {valueTable_.get(), itemTable_.get(), folderTable_.get(), singleTable_.get()})
        if (table) table->releaseTouch();
}

}  // namespace tonvaro
