/*
 * Shows one bar for editing around a cursor state held by the panel: the edit step, the number of
 * further steps selected and the field under the data knob. setStepCursor is the centre of it. It
 * derives the page from the edit step, redraws the marks, refills the labels and then highlights
 * the selection, in that order because drawNotes throws away the old marks together with their
 * highlight. Messages share the screen and change place with the mode.
 */
#include <algorithm>

#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/render/QBATM.h"
#include "panel/PanelEffect.h"
#include "panel/StepGridLayout.h"
#include "panel/StepTexts.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVSprite.h"

// The step editor view: one bar of the current part as note marks over the
// step grid, the selected steps highlighted, the nine value labels of the
// selection and the cursor of the value the data knob edits; and the
// message box.
namespace tonvaro {
namespace {

const sg::Color kSliceMark = sg::Color::rgb8(255, 140, 170);
const sg::Color kConditionMark = sg::Color::rgb8(20, 255, 128);
const sg::Color kDimLine = sg::Color::rgb8(50, 50, 50);

}  // namespace

void SKScreen::drawNoteGrid() {
    notegrid_->removeAllChildren();
    tavRect(notegrid_.get(), textcolor_, {0, noteGridH_}, {0, 0.5}, {editW_, 0.4f});
    const pattern_parameters& pattern = engine().patternParams;
    for (const GridLine& line : gridLines(pattern.stepsPerBar, pattern.stepsPerBeat, w_))
        tavRect(notegrid_.get(), line.strong ? textcolor_ : kDimLine, {line.x, 0}, {0.5, 0}, {0.4f, noteGridH_});
}

void SKScreen::showEditor() {
    if (panel_->sampleEditor()) hideSampleEditor();
    editor_->setVisible(true);
    panel_->setStepEditor(true);
    chanbarLayer_->setHidden(true);
    drawNoteGrid();
    refreshAutomation();
    panel_->panelEffect(PanelEffect::EditorLights, 1);
    // The extra steps are cleared first because setStepCursor ignores its argument while several
    // steps are selected. The cursor then lands on the first step of the current page, 32 for page
    // 2.
    panel_->setEditStepMulti(0);
    setStepCursor(int(engine().curPage) * 16);
    showPartNumber();
    showEditCursor();
    showMessage("");
}

void SKScreen::hideEditor() {
    editor_->setVisible(false);
    panel_->setStepEditor(false);
    hideAutomation();
    panel_->panelEffect(PanelEffect::EditorLights, 0);
    panel_->panelEffect(PanelEffect::DisplayPadMode, 0);
    showBPM(0);
    showMFX();
    showMessage("");
}

void SKScreen::drawNotes() {
    notelayer_->removeAllChildren();
    QBDSP& dsp = engine();
    const NoteMarkLayout layout =
        noteMarks(dsp.partRecord(dsp.curPart), dsp.curPage, dsp.patternParams.stepsPerBar, w_, noteGridH_);
    for (const NoteMark& mark : layout.marks) {
        const bool slice = mark.kind == MarkKind::Slice;
        const sg::Color color = slice                                    ? kSliceMark
                                : mark.kind == MarkKind::ConditionalNote ? kConditionMark
                                                                         : textcolor_;
        auto rect = tavRect(notelayer_.get(), color, {mark.x, mark.y}, {0, 0.5}, {float(mark.width), 8});
        rect->setOpacity(slice ? 0.95 : 0.8);
        // The name carries the step number to markSelectedSteps, which reads it back with
        // markStep.
        rect->setName(mark.name);
    }
    notelayer_->setYScale(layout.layerScaleY);
    notelayer_->setPosition({0, layout.layerY});
}

// extra counts the steps after first, so first 10 and extra 3 cover steps 10 to 13.
void SKScreen::markSelectedSteps(int first, int extra) {
    for (const auto& child : notelayer_->children()) {
        child->setHidden(false);
        const int step = markStep(child->name());
        if (step >= first && step <= first + extra)
            if (auto* mark = dynamic_cast<TAVSprite*>(child.get())) {
                mark->setColor(sg::Color::white());
                mark->setOpacity(1);
            }
    }
}

void SKScreen::setStepCursor(int step) {
    QBDSP& dsp = engine();
    // With several steps selected the start stays put and step is not used. Otherwise the mask
    // wraps it into 0 to 127, so -1 becomes 127.
    if (panel_->editStepMulti() == 0) panel_->setEditStep(step & 127);
    const int e = panel_->editStep() & 127;
    const int extra = std::clamp(panel_->editStepMulti(), 0, 127);
    dsp.curPage = e >> 4;
    drawNotes();
    const int s = shownStepsPerBar(dsp.patternParams.stepsPerBar);
    // The column is the step within its page. Step 37 is column 5 of page 2; with 16 steps shown
    // it starts at 5/16 of the width, and extra 3 makes the highlight four columns wide.
    editStepNode_->setPosition({double(w_) * (e & 15) / s, 0});
    editStepNode_->setContentSize({double(w_) / s * (extra + 1), noteGridH_});

    const one_part_param& part = dsp.partRecord(dsp.curPart);
    const StepLabels labels = stepEditLabels(part, e, extra);
    for (size_t i = 0; i < 9; ++i) editLabel_[i]->setText(labels.text[i]);
    stroke_->setVisible(labels.strokeFrame.has_value());
    if (labels.strokeFrame) stroke_->setSpriteFrame(strokeFrameName(*labels.strokeFrame));
    editLabel_[7]->setVisible(labels.label7Visible);
    // One switched-on note without a slice is enough to highlight the whole range, hence the
    // break. A selection of empty or slice steps keeps its plain marks.
    for (int i = e; i <= e + extra; ++i) {
        const one_note& note = part.notes[size_t(i & 127)];
        if (note.on && note.slice == 0) {
            markSelectedSteps(e, extra);
            break;
        }
    }
    if (panel_->editCursor() == 0) showEditCursor();
    // A stopped instrument sounds the automated values of the step looked at.
    if (!isTransportRunning(dsp.playMode)) {
        for (int p = 0; p < 16; ++p)
            if (QBATM* track = dsp.partRecord(p).automator) track->playAutomationAtCursor(e);
        if (dsp.Automator) dsp.Automator->playAutomationAtCursor(e);
    }
    // The curve covers one page. A redraw stores the new page, so further moves within it do not
    // draw the curve again.
    if (automation_->visible() && int(dsp.curPage) != automationPage_) refreshAutomation();
}

void SKScreen::showEditCursor() {
    // Colours go back to normal first, otherwise the value the cursor has just left would stay
    // black.
    for (const auto& label : editLabel_) label->setColor(textcolor_);
    stroke_->setColor(textcolor_);
    const int cursor = panel_->editCursor();
    const int e = panel_->editStep() & 127;
    if (cursor == 0) {
        editCursorNode_->setVisible(false);
        toptitle_->setText(stepPositionTitle(e, panel_->editStepMulti()));
        return;
    }
    // Cursor values 1 to 9 stand for editLabel_ indexes 0 to 8; another value would index outside
    // the labels.
    if (cursor < 1 || cursor > 9) return;
    const TAVLabel& label = *editLabel_[size_t(cursor - 1)];
    editCursorNode_->setVisible(true);
    editCursorNode_->setPosition(label.position());
    editCursorNode_->setScaleX(cursor <= 4 ? 1.25 : 1);
    editLabel_[size_t(cursor - 1)]->setColor(sg::Color::black());
    if (cursor == 8) stroke_->setColor(sg::Color::black());
    const one_note& step = engine().partRecord(engine().curPart).notes[size_t(e)];
    if (const auto title = editCursorTitle(cursor, step.slice != 0)) toptitle_->setText(*title);
}

void SKScreen::showMessage(const std::string& text) {
    // An action still running from an earlier message would otherwise go on acting on the new one.
    msgNode_->removeAllActions();
    msgLabel_->setText(text);
    if (text.empty() || smpEditor_->visible()) {
        msgNode_->setHidden(true);
        msgcount_ = 0;
        return;
    }
    msgcount_ = msgcountmax_;
    msgNode_->setAlpha(1);
    msgNode_->setHidden(false);
    if (panel_->stepEditor()) {
        msgNode_->setPosition({0, 0.277 * h_});
    } else if (panel_->selectionMode() != 0) {
        msgNode_->setPosition({0, 0});
        // In a selection mode the message gets half the count, rounded down: 101 would give 50.
        msgcount_ >>= 1;
    } else {
        msgNode_->setPosition({0, 0.13 * h_ - (globals().SAnimation >= 2 ? 6 : 0)});
    }
}

}  // namespace tonvaro
