/*
 * Builds, paints, refreshes, hit-tests and presses the sample view's buttons. buildSampleButtons
 * fills smpButtons_ and smpButtonLabels_ and has to run first, because the other methods
 * dereference those nodes. One index names the same button throughout, from the layout through
 * sampleButtonAt to the cases of pressSampleButton. A press reads and writes the part's parameters
 * in the engine, so the buttons hold no state of their own.
 */
#include <algorithm>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/QBDSP.h"
#include "engine/store/UndoMan.h"
#include "panel/PartLabels.h"
#include "panel/SelectionRows.h"

// The sample view's four buttons along its bottom edge: DIST/SMPL (what the
// two edit knobs do), REVERSE, LOOP (off, loop, one-shot) and REPITCH. Their
// captions, opacities and visibility follow the current part.
namespace tonvaro {

namespace {

constexpr double kButtonHeight = 14;

// Layout and painting both take widths from here, so a button's outline keeps to its content size.
double buttonWidth(size_t button) { return button == 0 ? 26 : 40; }

}  // namespace

void QBScreen::buildSampleButtons() {
    // With w_ = 200 the buttons cover 174 to 200, 133 to 173, 92 to 132 and 51 to 91.
    static constexpr const char* kCaptions[4] = {"DIST", "REVERSE", "LOOP", "REPITCH"};
    // Right to left from the view's right edge, one point apart.
    double right = w_;
    for (size_t i = 0; i < smpButtons_.size(); ++i) {
        auto button = app::adopt(std::make_shared<sg::DrawNode>());
        button->setContentSize({buttonWidth(i), kButtonHeight});
        button->setAnchorPoint({1, 0});
        button->setPosition({right, 0.5});
        button->setAlpha(0.9);
        button->setZPosition(3);
        smpEditor_->addChild(button);
        auto label = app::tavLabel(kCaptions[i], "RobotoCondensed-Bold", 8, button.get(), {buttonWidth(i) / 2, 7});
        label->setColor(sg::Color::black());
        smpButtons_[i] = button;
        smpButtonLabels_[i] = label;
        // Until showSampleButtons applies the part's state, only the first button shows.
        button->setHidden(i != 0);
        right -= buttonWidth(i) + 1;
    }
    drawSmpButtons();
}

void QBScreen::drawSmpButtons() {
    for (size_t i = 0; i < smpButtons_.size(); ++i) {
        sg::DrawNode& button = *smpButtons_[i];
        // Cleared first so that a repaint replaces the old outline; textcolor_ goes into the
        // drawing, so a new colour shows only after another call.
        button.clear();
        const double width = buttonWidth(i);
        button.drawPolygon({{0, 0}, {0, kButtonHeight}, {width, kButtonHeight}, {width, 0}}, textcolor_, 0.25,
                           sg::Color::black());
    }
}

void QBScreen::showSampleButtons() {
    const auto buttons = sampleButtons(engine());
    for (size_t i = 0; i < smpButtons_.size(); ++i) {
        smpButtonLabels_[i]->setText(buttons[i].caption);
        smpButtons_[i]->setAlpha(buttons[i].opacity);
        smpButtons_[i]->setHidden(!buttons[i].visible);
    }
}

// Hidden buttons cannot be hit. The result fits pressSampleButton, where -1 falls to the default
// case and changes nothing.
int QBScreen::sampleButtonAt(sg::Point p) const {
    for (size_t i = 0; i < smpButtons_.size(); ++i)
        if (!smpButtons_[i]->isHidden() && smpButtons_[i]->frame().contains(p)) return int(i);
    return -1;
}

void QBScreen::pressSampleButton(int button) {
    QBDSP& dsp = engine();
    const int part = std::clamp(int(dsp.curPart), 0, kParts - 1);
    // The undo entry is taken before the switch below, so it precedes the parameter change.
    if (dsp.undoMan) dsp.undoMan->addUndoForPart(part);
    auto value = [&](int number) { return int(dsp.getParameter(partParamAddress(part, number))); };
    auto set = [&](int number, int v) { dsp.safeSetParameter(partParamAddress(part, number), float(v)); };
    switch (button) {
    case 0:
        set(kPartEditKnobs, value(kPartEditKnobs) != 0 ? 0 : 1);
        // resetEditParams reads the knob mode back from the engine to pick the neutral values, so
        // it has to follow the set above.
        resetEditParams(false);
        notifyPanel(PanelEffect::UpdateEditLabels, 0);
        break;
    case 1: set(kPartReverse, value(kPartReverse) != 0 ? 0 : 1); break;
    // Steps 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 gives 0.
    case 2: set(kPartLoop, (value(kPartLoop) + 1) % 3); break;
    case 3: set(kPartRepitch, value(kPartRepitch) != 0 ? 0 : 1); break;
    default: return;
    }
    showPartNumber();
    updateSampleEditor();
}

}  // namespace tonvaro
