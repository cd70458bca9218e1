/*
 * Carries the engine's playing state over to the scene's nodes by reading it afresh on each pass.
 * update() is the entry point and hands over to drawMixerAnimation for the level bars and
 * blinkSelectedNotes for the step editor when those views are in use. What lasts between passes is
 * a few counters, such as frame_, tableRefreshNeeded_ and msgcount_, and the peak holds. The
 * counters move by single steps, so the delays they give are measured in frames.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/QBDSP.h"
#include "panel/ScreenMeters.h"
#include "panel/StepGridLayout.h"
#include "panel/controls/PadColors.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVSprite.h"

// The screen's per-frame work: list scrolling, the pattern progress line,
// the part meters, the live cursors, the blinking pattern name, the
// polyphony meter and the message box's count-down. It runs 60 times a
// second, so it only sets node properties; setters that change nothing
// leave the scene undamaged.
namespace tonvaro {

void SKScreen::showBPM(float tempo) {
    // The title belongs to the tempo only on the main display with the step editor closed;
    // elsewhere it carries other text that must not be overwritten.
    if (panel_->selectionMode() != 0 || editor_->visible()) return;
    // A tempo of 0 stands for the engine's current one.
    const double shown = tempo != 0 ? double(tempo) : double(engine().currentTempo);
    toptitle_->setText(bpmText(shown, globals().STempoLock != 0));
}

void SKScreen::update() {
    QBDSP& dsp = engine();
    for (SKTable* table : {itemTable_.get(), folderTable_.get(), singleTable_.get(), valueTable_.get()})
        if (table) table->update();
    patternProgress_->setScaleX(patternProgress(dsp));
    if (globals().SAnimation > 1 && panel_->screenPage() == 0) drawMixerAnimation();
    if (panel_->sampleEditor() && wtview_) updateSampleEditor();
    // With a count of 3, the third pass reaches 0 and enters the mode again. The test for more
    // than 0 comes first, so the count then rests at 0.
    if (tableRefreshNeeded_ > 0 && --tableRefreshNeeded_ == 0 && panel_->selectionMode() != 0)
        enterSelectionMode(panel_->selectionMode());

    if (panel_->sampleEditor()) {
        const double x = samplePlayCursorX(dsp.getSamplePlayCursorForPart(dsp.curPart), smpScale_pos0_,
                                           smpScale_, seditW_);
        smpPlayCursor_->setPosition({x, 0});
        // A zoomed view can leave the playing position outside it, and the cursor is then hidden,
        // not held at the edge.
        smpPlayCursor_->setVisible(x >= 0 && x < seditW_);
    }
    if (editor_->visible()) {
        blinkSelectedNotes();
        const one_part_param& part = dsp.partRecord(dsp.curPart);
        const double x = stepPlayCursorX(part.cursor, part.cursor_page, panel_->editStep(),
                                         dsp.patternParams.stepsPerBar, w_);
        playbackCursor_->setPosition({x, 0});
    }

    const bool hidden = patternLabelHidden(frame_, dsp.patternNumber, dsp.goToPattern);
    patternlabel_->setVisible(!hidden);
    // In this mode the selected row's label blinks in step with the pattern name, from the same
    // flag.
    if (panel_->selectionMode() == 7)
        if (auto cell = itemTable_->selectedCell()) cell->label().setVisible(!hidden);
    ++frame_;

    // At least 1, to keep the division below from dividing by 0. With 64 voices and 16 busy the
    // bar stands at 0.25, and it stops at full width.
    const int polyphony = std::max(int(dsp.kPOLYPHONY), 1);
    polyMeter_->setScaleX(std::min(double(dsp.voicesBusy()) / polyphony, 1.0));

    // The count stands still while the box is hidden or partly transparent, so a fade does not use
    // up the message's time.
    if (!msgNode_->isHidden() && msgNode_->alpha() == 1 && msgcount_ >= 1) {
        if (--msgcount_ == 0) msgNode_->setHidden(true);
    }
}

void SKScreen::drawMixerAnimation() {
    // Other views can cover the mixer while update() goes on calling, so the whole layer is hidden
    // here before any bar is touched.
    if (panel_->selectionMode() != 0 || editor_->visible() || smpEditor_->visible() || globals().SAnimation < 2) {
        chanbarLayer_->setHidden(true);
        return;
    }
    chanbarLayer_->setHidden(false);
    QBDSP& dsp = engine();
    const int row = std::clamp(int(dsp.partPeakValid), 0, 1);
    for (int i = 0; i < 16; ++i) {
        // Column i may show a part other than i, depending on the mixer order. Engine data is
        // therefore read with q, while the bars, marks and peak holds are indexed with i.
        const int q = meterColumnPart(i, globals().SMixerOrder == 1);
        const double peak = dsp.partPeaks[row][q];
        const int colorIndex = std::clamp(int(dsp.partRecord(q).color), 0, 9);
        const sg::Color color = padColorsWhite()[size_t(colorIndex)];
        sg::ColorRect& bar = *chanbars_[size_t(i)];
        for (sg::ColorRect* rect : {chanbarsRMS_[size_t(i)].get(), chanbars2_[size_t(i)].get(), &bar})
            rect->setColor(color);
        if (q == dsp.curPart) panel_->setCurPartPeak(float(peak));
        const double level = meterLevel(peak);
        bar.setYScale(level);
        PeakHold& hold = chanPeak_[size_t(i)];
        const bool shown = hold.advance(level);
        sg::ColorRect& mark = *chanbarsPeak_[size_t(i)];
        if (shown) {
            mark.setColor(color);
            mark.setAlpha(1);
            mark.setPosition({mark.position().x, double(hold.height) - 12});
        }
        mark.setHidden(!shown);
        const double average = meterAverage(dsp.partRmsSums[q]);
        chanbarsRMS_[size_t(i)]->setYScale(average);
        // The negative factor turns the second bar downwards at 60 percent of the length: an
        // average of 0.5 gives 0.5 above and -0.3 here.
        chanbars2_[size_t(i)]->setYScale(-0.6 * average);
    }
}

void SKScreen::blinkSelectedNotes() {
    QBDSP& dsp = engine();
    const int first = panel_->editStep(), last = first + panel_->editStepMulti();
    const int cursor = panel_->editCursor();
    // The mask wraps the step into 0 to 127, the range looked up here.
    const one_note& step = dsp.partRecord(dsp.curPart).notes[size_t(first & 127)];
    // With the cursor on one of the first four fields and no slice on the step, only the matching
    // voice blinks: cursor 3 picks voice 2. In other cases all voices of the selected steps blink
    // together.
    const bool voiceCursor = cursor >= 1 && cursor <= 4 && step.slice == 0;
    // Bit 3 of the frame count changes every 8 frames, so the marks are lit for 8 and dark for 8.
    const bool lit = (panel_->frameCount() & 8) == 0;
    for (const auto& child : notelayer_->children()) {
        const int value = markStep(child->name());
        if (value < first || value > last) continue;
        const int voice = std::stoi(child->name()) % 4;
        const bool blinks = !voiceCursor || voice == cursor - 1;
        child->setHidden(blinks && !lit);
    }
}

}  // namespace tonvaro
