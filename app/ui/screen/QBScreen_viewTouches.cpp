#include <algorithm>
#include <cmath>

#include "app/ui/screen/QBScreen.h"
#include "engine/core/QBDSP.h"
#include "engine/store/UndoMan.h"
#include "panel/StepGridLayout.h"

// Touches on the views over the main display: the song editor's three
// buttons, the sample view's buttons and zoom, and the step editor's steps
// (tap one, drag a range with SHIFT) and value labels.
namespace tonvaro {

namespace {

constexpr double kLabelReachY = 10;

}  // namespace

bool QBScreen::touchSongEditButtons(sg::Point p) {
    if (!songEditorOpen_ || !songEditLayer_->frame().contains(p)) return false;
    const sg::Point q = songEditLayer_->convertPoint(p, *this);
    int chosen = 0;
    for (size_t j = 0; j < SEButtons_.size() && chosen == 0; ++j)
        if (SEButtons_[j]->frame().contains(q)) chosen = int(j) + 1;
    setSEButtonCurrent(chosen);
    return true;
}

bool QBScreen::touchSampleView(sg::Point p) {
    if (smpEditor_->isHidden()) return false;
    const int button = sampleButtonAt(smpEditor_->convertPoint(p, *this));
    if (button >= 0) {
        pressSampleButton(button);
        return true;
    }
    // Anywhere else a vertical drag zooms.
    resizing_ = true;
    smpScaleBase_ = smpScale_;
    return false;
}

int QBScreen::stepAtEditorX(double x) const {
    const double steps = double(engine().patternParams.stepsPerBar) - 0.01;
    const int inBar = std::clamp(int(std::floor(x / w_ * steps)), 0, std::max(0, int(steps)));
    return ((editStep_ & 127) & ~15) + inBar;
}

bool QBScreen::hasNoteMark(int step) const {
    for (const auto& mark : notelayer_->children())
        if (markStep(mark->name()) == step) return true;
    return false;
}

bool QBScreen::touchStepEditor(sg::Point p) {
    if (editor_->isHidden()) return false;
    const sg::Point q = editor_->convertPoint(p, *this);
    if (q.y < editH_ / 2) {
        const int step = stepAtEditorX(q.x);
        editStepMulti_ = 0;
        setStepCursor(step);
        notesTapped_ = true;
        if (hasNoteMark(step)) {
            panel_->previewNote(step, 0);
            panel_->loadDefaultNoteFrom(step);
        }
        return true;
    }
    for (size_t i = 0; i < editLabel_.size(); ++i) {
        const sg::Point at = editLabel_[i]->position();
        const double reach = (i < 4 ? 0.125 : 0.1) * w_;
        if (std::fabs(q.x - at.x) >= reach || std::fabs(q.y - at.y) >= kLabelReachY) continue;
        editCursor_ = int(i) + 1;
        if (engine().undoMan) engine().undoMan->separate();
        showEditCursor();
        notifyPanel(PanelEffect::EnterButtonValue, 1);
        if (editCursor_ <= 4 && editStepMulti_ == 0) panel_->previewNote(editStep_, editCursor_);
        return true;
    }
    return true;
}

void QBScreen::dragStepRange(sg::Point p) {
    const int h = stepAtEditorX(editor_->convertPoint(p, *this).x);
    const int first = editStep_ & 127;
    // With SHIFT a drag forwards selects from the first step; backwards, or
    // without SHIFT, it moves the cursor.
    const bool extend = shiftHeld_ && h >= first;
    const int start = extend ? first : h, extra = extend ? h - first : 0;
    if (start == first && extra == editStepMulti_) return;
    editStep_ = start;
    editStepMulti_ = extra;
    setStepCursor(h);
    if (extra == 0 && hasNoteMark(h)) panel_->previewNote(h, 0);
}

}  // namespace tonvaro
