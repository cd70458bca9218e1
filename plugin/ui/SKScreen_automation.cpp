/*
 * Draws the recorded automation of a part parameter over the bar in the step editor and keeps it
 * in line with the editor. A drawing begins from the hidden state, so a parameter without a
 * recorded track leaves the layer hidden. The part, page and address noted on the way let later
 * code see that the shown curve is out of date and ask for it again.
 */
#include <cstring>

#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/render/QBATM.h"
#include "panel/AutomationCurve.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"

// The automation curve: the recorded values of one part parameter over the
// bar being edited, drawn in yellow across the step grid.
namespace tonvaro {

void SKScreen::drawAutomationForParameter(int address) {
    hideAutomation();
    if (paramClass(QBParam(address)) != ParamClass::Part || address < 0) return;
    QBDSP& dsp = engine();
    automationPart_ = partOfAddress(QBParam(address));
    QBATM* automator = dsp.partRecord(automationPart_).automator;
    const std::span<const uint16_t> track =
        automator ? std::as_const(*automator).getAutomationForParam(address) : std::span<const uint16_t>{};
    if (track.empty()) return;
    const one_parameter* row = partParameterByNumber(address & 63);
    // The name may fill its field without a terminator, so the length is bounded by the field
    // size.
    automationLabel_->setText(row ? std::string(row->name, strnlen(row->name, sizeof row->name)) : std::string());
    automationPage_ = panel_->editStep() >> 4;
    automationParam_ = address;
    const bool stepped = dsp.partRecord(automationPart_).autoType == 1;
    const auto points = automationCurvePoints(track, panel_->editStep(), stepped, dsp.patternParams.stepsPerBar, w_,
                                              0.525 * h_);
    std::vector<sg::Point> path;
    for (const ScreenPoint& p : points) path.push_back({p.x, p.y});
    automationCurve_ = std::make_shared<sg::Shape>(sg::Path::polyline(path, false));
    automationCurve_->setFillColor(sg::Color::clear());
    automationCurve_->setStrokeColor(sg::Color::rgb8(255, 230, 60));
    automationCurve_->setLineWidth(0.8);
    automation_->addChild(automationCurve_);
    automation_->setVisible(true);
}

void SKScreen::hideAutomation() {
    if (automationCurve_) automationCurve_->removeFromParent();
    automationCurve_.reset();
    automation_->setVisible(false);
}

// A draw makes the layer visible as its last act, so a visible layer means that automationParam_
// holds an address that was drawn.
void SKScreen::refreshAutomation() {
    if (automation_->visible()) drawAutomationForParameter(automationParam_);
}

}  // namespace tonvaro
