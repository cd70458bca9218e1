/*
 * Tracks a selection of pattern steps and redraws what depends on it. The selection is a first
 * step, editStep_, plus editStepMulti_ further steps. setStepCursor is the hub: it sets the
 * engine's curPage from the selection, then rebuilds the note marks, the highlight and the labels
 * from the current part. showEditCursor places the cursor block and the title, and
 * updateEditorCursors blinks the selected marks and moves the playback line without rebuilding
 * them. The nodes made by buildStepEditor must exist before any of this runs.
 */
#include <algorithm>
#include <cstring>
#include <utility>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/render/QBATM.h"
#include "panel/AutomationCurve.h"
#include "panel/SelectionRows.h"
#include "panel/StepGridLayout.h"
#include "panel/StepTexts.h"

// The step editor view: one bar of the current part as note marks over the
// step grid, the selected steps highlighted, the nine value labels of the
// selection, the cursor on the value the data knob edits, and the
// automation curve of one part parameter over the bar.
namespace tonvaro {

namespace {

// Taken twice from the screen's height, so the editor is h_ - 34 high.
constexpr double kBarHeight = 17;

const sg::Color kSliceMark = app::rgbColor(255, 140, 170);
const sg::Color kConditionMark = app::rgbColor(20, 255, 128);
const sg::Color kDimLine = app::rgbColor(50, 50, 50);
const sg::Color kAutomationColor = app::rgbColor(255, 230, 60);

// Keeps the index inside the part records even when curPart is out of range.
int currentPart(const QBDSP& engine) {
    return std::clamp(int(engine.curPart), 0, kParts - 1);
}

}  // namespace

void QBScreen::buildEditorViews() {
    buildStepEditor();
    buildSampleView();
    buildSongEditStrip();
}

// The song editor survives only in kPatternMode, the step editor and the sample view only in
// kMainDisplay, so a switch to another mode closes all three.
void QBScreen::closeEditorsForMode(int mode) {
    if (mode != kPatternMode && songEditorOpen_) showSongEditor(false);
    if (mode == kMainDisplay) return;
    if (stepEditorOpen_) hideEditor();
    if (sampleEditorOpen_) hideSampleEditor();
}

void QBScreen::buildStepEditor() {
    editW_ = w_;
    editH_ = h_ - 2 * kBarHeight;
    noteGridH_ = 0.68 * editH_;
    editor_ = app::tavRect(clip_.get(), app::rgbColor(15, 15, 15), {0, 0}, {0.5, 0.5}, {editW_, editH_});
    editor_->setZPosition(2);
    editor_->setHidden(true);

    editStepNode_ = app::tavRect(editor_.get(), app::rgbColor(24, 53, 82), {0, 0}, {0, 0}, {w_ / 16.0, noteGridH_});
    notegrid_ = app::adopt(std::make_shared<sg::DrawNode>());
    editor_->addChild(notegrid_);
    notelayer_ = app::makeNode();
    notelayer_->setAnchorPoint({0, 0.5});
    editor_->addChild(notelayer_);
    editCursorNode_ = app::tavRect(editor_.get(), textcolor_, {0, 0}, {0.5, 0.5}, {0.2 * w_, 20});
    editCursorNode_->setHidden(true);

    for (size_t i = 0; i < editLabel_.size(); ++i) {
        // Two rows of labels: indexes 0 to 3 are centred at -0.375, -0.125, 0.125 and 0.375 of w_
        // from the middle, indexes 4 to 8 at -0.4 to 0.4 in steps of 0.2.
        const bool voice = i < 4;
        const sg::Point at = voice ? sg::Point{editW_ / 2 + 0.25 * (double(i) - 1.5) * w_, editH_ / 2 + 0.34 * h_}
                                   : sg::Point{editW_ / 2 + 0.2 * (double(i) - 6) * w_, editH_ / 2 + 0.22 * h_};
        editLabel_[i] = app::tavLabel("", tableFont_, voice ? 16 : 15, editor_.get(), at);
        editLabel_[i]->setColor(textcolor_);
        editLabel_[i]->setZPosition(1);
    }
    // The stroke picture shares the place of label 7, so edit field 8 has to recolour both.
    stroke_ = app::tavSprite(editor_.get(), "", editLabel_[7]->position(), {0.5, 0.45});
    stroke_->setColor(textcolor_);
    stroke_->setZPosition(1);

    playbackCursor_ = app::adopt(std::make_shared<sg::DrawNode>());
    // Drawn at x = 0 once; updateEditorCursors then moves the whole node.
    playbackCursor_->drawSegment({0, 0}, {0, noteGridH_}, 0.3, sg::Color::white());
    editor_->addChild(playbackCursor_);

    automation_ = app::adopt(std::make_shared<sg::DrawNode>());
    // The hidden flag doubles as the record that no curve is shown: showEditor and setStepCursor
    // test it before they redraw.
    automation_->setHidden(true);
    editor_->addChild(automation_);
    automationLabel_ = app::tavLabel("", "AvenirNextCondensed-Medium", 11, automation_.get(), {w_ - 2, 0});
    automationLabel_->setAnchorPoint({1, 0});
    automationLabel_->setColor(kAutomationColor);
    drawNoteGrid();
}

const std::string& QBScreen::editLabelText(int label) const {
    return editLabel_[size_t(std::clamp(label, 0, 8))]->text();
}

// Field 0 stands for the step position, 1 to 9 for editLabel_[field - 1]. With the editor closed
// the choice is stored and appears when showEditor runs.
void QBScreen::setEditCursor(int field) {
    editCursor_ = std::clamp(field, 0, 9);
    if (stepEditorOpen_) showEditCursor();
}

// Starts from an empty node, so it can be called again whenever the bar or beat division may have
// changed.
void QBScreen::drawNoteGrid() {
    notegrid_->clear();
    notegrid_->drawSegment({0, noteGridH_}, {editW_, noteGridH_}, 0.4, textcolor_);
    const pattern_parameters& pattern = engine().patternParams;
    for (const GridLine& line : gridLines(pattern.stepsPerBar, pattern.stepsPerBeat, w_))
        notegrid_->drawSegment({line.x, 0}, {line.x, noteGridH_}, 0.4, line.strong ? textcolor_ : kDimLine);
}

void QBScreen::showEditor() {
    if (sampleEditorOpen_) hideSampleEditor();
    if (songEditorOpen_) showSongEditor(false);
    editor_->setHidden(false);
    stepEditorOpen_ = true;
    notifyPanel(PanelEffect::EditorLights, 1);
    drawNoteGrid();
    if (!automation_->isHidden()) drawAutomationForParameter(automationParam_);
    // Must be cleared before the next call: setStepCursor ignores its argument while a range is
    // selected.
    editStepMulti_ = 0;
    // Opens on the first step of the current page, for example step 48 for page 3.
    setStepCursor(std::clamp(int(engine().curPage), 0, 7) * 16);
    // Needed because setStepCursor refreshes the edit cursor only when it is on field 0.
    showEditCursor();
    showMessage("");
    panel_->loadDefaultNoteFrom(std::nullopt);
}

void QBScreen::hideEditor() {
    editor_->setHidden(true);
    stepEditorOpen_ = false;
    hideAutomation();
    notifyPanel(PanelEffect::EditorLights, 0);
    notifyPanel(PanelEffect::DisplayPadMode, 0);
    showBPM(0);
    showMFX();
    showMessage("");
}

// Rebuilds the marks from the part's notes. The name given to a mark is the link back to its step
// and voice: markSelectedSteps and updateEditorCursors read it through markStep and markVoice.
void QBScreen::drawNotes() {
    notelayer_->removeAllChildren();
    const QBDSP& dsp = engine();
    const NoteMarkLayout layout = noteMarks(dsp.partRecord(currentPart(dsp)), std::clamp(int(dsp.curPage), 0, 7),
                                            dsp.patternParams.stepsPerBar, w_, noteGridH_);
    for (const NoteMark& mark : layout.marks) {
        const bool slice = mark.kind == MarkKind::Slice;
        // The slice test comes first, then conditional notes; whatever is left takes the text
        // colour.
        const sg::Color color = slice                                    ? kSliceMark
                                : mark.kind == MarkKind::ConditionalNote ? kConditionMark
                                                                         : textcolor_;
        auto rect = app::tavRect(notelayer_.get(), color, {mark.x, mark.y}, {0, 0.5}, {mark.width, 8});
        rect->setAlpha(slice ? 0.95 : 0.8);
        rect->setName(mark.name);
    }
    notelayer_->setYScale(layout.layerScaleY);
    notelayer_->setPosition({0, layout.layerY});
}

// Both ends count: first 18 with extra 2 whitens the marks of steps 18, 19 and 20. Marks outside
// the range keep their colour but are unhidden too.
void QBScreen::markSelectedSteps(int first, int extra) {
    for (const auto& child : notelayer_->children()) {
        child->setHidden(false);
        const int step = markStep(child->name());
        if (step < first || step > first + extra) continue;
        if (sg::ColorRect* rect = app::rectOf(*child)) rect->setColor(sg::Color::white());
        child->setAlpha(1);
    }
}

void QBScreen::setStepCursor(int step) {
    QBDSP& dsp = engine();
    // The mask wraps the cursor round 128 steps: 128 becomes 0 and -1 becomes 127.
    if (editStepMulti_ == 0) editStep_ = step & 127;
    const int first = editStep_ & 127;
    const int extra = std::clamp(editStepMulti_, 0, 127);
    // Sixteen steps make a page, so step 37 is column 5 of page 2. This must come before
    // drawNotes, which picks its page from curPage.
    dsp.curPage = first >> 4;
    drawNotes();
    const int shown = shownStepsPerBar(dsp.patternParams.stepsPerBar);
    // The highlight spans the first step and the extra ones: with 16 steps shown and extra 2 it
    // covers 3/16 of the width.
    const double width = w_ / shown * (extra + 1);
    editStepNode_->setPosition({w_ * (first & 15) / shown, 0});
    editStepNode_->setContentSize({width, noteGridH_});
    if (sg::ColorRect* rect = app::rectOf(*editStepNode_)) rect->setContentSize({width, noteGridH_});

    const one_part_param& part = dsp.partRecord(currentPart(dsp));
    const StepLabels labels = stepEditLabels(part, first, extra);
    for (size_t i = 0; i < editLabel_.size(); ++i) editLabel_[i]->setText(labels.text[i]);
    stroke_->setHidden(!labels.strokeFrame.has_value());
    if (labels.strokeFrame) app::showFrame(*stroke_, strokeFrameName(*labels.strokeFrame));
    editLabel_[7]->setHidden(!labels.label7Visible);
    // One plain note in the selection is enough to whiten its marks; a selection holding nothing
    // but slices keeps the slice colour. The index wraps, so first 126 with extra 3 looks at steps
    // 126, 127, 0 and 1.
    for (int i = first; i <= first + extra; ++i) {
        const one_note& note = part.notes[size_t(i & 127)];
        if (note.on && note.slice == 0) {
            markSelectedSteps(first, extra);
            break;
        }
    }
    // On field 0 the title names the step position, so it has to follow each move.
    if (editCursor_ == 0) showEditCursor();
    // Stopped or recording, the parameters sound and read as automated at
    // the step looked at.
    if (!isTransportRunning(dsp.playMode)) {
        for (int p = 0; p < kParts; ++p)
            if (QBATM* track = dsp.partRecord(p).automator) track->playAutomationAtCursor(first);
        if (dsp.Automator) dsp.Automator->playAutomationAtCursor(first);
    }
    // The curve covers one page, so moves within that page leave it as drawn.
    if (!automation_->isHidden() && int(dsp.curPage) != automationPage_) drawAutomationForParameter(automationParam_);
}

void QBScreen::showEditCursor() {
    // All labels go back to the normal colour first, so that just the one under the cursor block
    // ends up black.
    for (const auto& label : editLabel_) label->setColor(textcolor_);
    stroke_->setColor(textcolor_);
    const int first = editStep_ & 127;
    if (editCursor_ == 0) {
        editCursorNode_->setHidden(true);
        toptitle_->setText(stepPositionTitle(first, editStepMulti_));
        return;
    }
    sg::Label& label = *editLabel_[size_t(editCursor_ - 1)];
    editCursorNode_->setHidden(false);
    editCursorNode_->setPosition(label.position());
    // The block is 0.2 of w_ wide; scaled by 1.25 it fills the 0.25 spacing of the four voice
    // labels.
    editCursorNode_->setXScale(editCursor_ <= 4 ? 1.25 : 1);
    label.setColor(sg::Color::black());
    if (editCursor_ == 8) stroke_->setColor(sg::Color::black());
    const one_note& step = engine().partRecord(currentPart(engine())).notes[size_t(first)];
    // When editCursorTitle gives nothing, the title already on screen stays.
    if (const auto title = editCursorTitle(editCursor_, step.slice != 0)) toptitle_->setText(*title);
}

// Hides the old curve first, so a negative address, an address outside the part class or an empty
// track leaves no curve on screen.
void QBScreen::drawAutomationForParameter(int address) {
    hideAutomation();
    if (address < 0 || paramClass(QBParam(address)) != ParamClass::Part) return;
    QBDSP& dsp = engine();
    automationPart_ = partOfAddress(QBParam(address));
    const QBATM* automator = dsp.partRecord(automationPart_).automator;
    const std::span<const uint16_t> track =
        automator ? automator->getAutomationForParam(address) : std::span<const uint16_t>{};
    if (track.empty()) return;
    const one_parameter* row = partParameterByNumber(address & 63);
    // strnlen bounds the read, so a name that fills its whole array needs no terminating zero.
    automationLabel_->setText(row ? std::string(row->name, strnlen(row->name, sizeof row->name)) : std::string());
    automationPage_ = editStep_ >> 4;
    automationParam_ = address;
    const bool stepped = dsp.partRecord(automationPart_).autoType == 1;
    const auto points =
        automationCurvePoints(track, editStep_, stepped, dsp.patternParams.stepsPerBar, w_, 0.525 * h_);
    // Joins neighbouring points, so n points give n - 1 segments and a single point gives none.
    for (size_t i = 1; i < points.size(); ++i)
        automation_->drawSegment({points[i - 1].x, points[i - 1].y}, {points[i].x, points[i].y}, 0.8,
                                 kAutomationColor);
    automation_->setHidden(false);
}

void QBScreen::updateEditorCursors() {
    QBDSP& dsp = engine();
    const int part = currentPart(dsp);
    if (sampleEditorOpen_)
        smpPlayCursor_->setPosition(
            {(dsp.getSamplePlayCursorForPart(part) - smpScalePos0_) * smpScale_ * w_, 0});
    if (!stepEditorOpen_) return;
    const int frames = panel_->frameCount().value_or(blinkFrames_) >> panel_->frameCountShift();
    // Bit 3 of the shifted count gives 8 counts on and 8 off; a shift of 1 doubles that to 16
    // frames each.
    const bool blinkOn = (frames & 8) == 0;
    const int first = editStep_ & 127, last = first + std::max(editStepMulti_, 0);
    // While a voice is edited on a note step only that voice's mark blinks.
    const bool oneVoice =
        editCursor_ >= 1 && editCursor_ <= 4 && dsp.partRecord(part).notes[size_t(first)].slice == 0;
    for (const auto& mark : notelayer_->children()) {
        const int step = markStep(mark->name());
        const bool selected = step >= first && step <= last;
        const bool blinks = selected && (!oneVoice || markVoice(mark->name()) == editCursor_ - 1);
        // Runs for unselected marks as well, so a mark that drops out of the selection while dark
        // is shown again.
        mark->setHidden(blinks && !blinkOn);
    }
    const one_part_param& record = dsp.partRecord(part);
    // At least 1, because the position below divides by it.
    const double steps = std::max(1.0, double(dsp.patternParams.stepsPerBar));
    // Whole bars between the playing page and the shown one. With 16 steps, cursor 4 and a playing
    // page one ahead, the line goes to (4 + 16) / 16 = 1.25 widths, past the right edge.
    const double bar = double(record.cursor_page) - double(first >> 4);
    playbackCursor_->setPosition({(record.cursor + bar * steps) * w_ / steps, 0});
}

void QBScreen::hideAutomation() {
    automation_->clear();
    automation_->setHidden(true);
}

}  // namespace tonvaro
