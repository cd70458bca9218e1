#include "plugin/ui/SKFader.h"

#include <algorithm>

#include "panel/controls/KnobReset.h"
#include "plugin/ui/ScaleMark.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"
#include "plugin/ui/TAVTouch.h"
#include "plugin/ui/WidgetPanel.h"

namespace tonvaro {

namespace {

constexpr double kPartScale = 0.587;     // handle and groove at size 1
constexpr double kCaptionDrop = 0.294;   // of groove height × size
constexpr double kMarkTravel = 0.493;    // of groove height × size
constexpr double kMarkX = -17.5;

const SKValueControl::GestureStyle kFaderGesture{false, true, false};

}  // namespace

SKFader::SKFader(std::shared_ptr<const sg::Clock> clock) : SKValueControl(std::move(clock)) {
    groove_ = tavSlice(this, "fadergroove.png", {0, 0}, {0.5, 0.5}, {0, 0});
    groove_->setMarginHorizontal(0);
    groove_->setMarginVertical(0);
    label_ = tavLabel("", "DINCondensed-Bold", 10, {0, 0}, this);
    label_->setColor(kScaleMarkGrey);
    knob_ = tavSprite(this, "fhandle.png", {0, 0}, {0.5, 0.71});
    setHeight(120);
    setSize(1);
    setValue(1);
}

void SKFader::setValue(float value) {
    storeValue(value);
    knob_->setPosition({0, handleY()});
}

void SKFader::setValueInPercent(float percent) {
    valueInPercent_ = percent;
    setValue(min + (max - min) * 0.01f * std::clamp(percent, 0.0f, 100.0f));
}

void SKFader::setHeight(float height) {
    height_ = height;
    groove_->setContentSize({groove_->contentSize().width, height});
}

void SKFader::setSize(float size) {
    size_ = size;
    knob_->setScale(kPartScale * size);
    groove_->setScale(kPartScale * size);
    label_->setPosition({0, -kCaptionDrop * groove_->contentSize().height * size - 11});
    setValue(value_);
}

void SKFader::setText(std::string text) {
    text_ = std::move(text);
    label_->setText(text_);
}

void SKFader::addNodeAtLeft(std::shared_ptr<sg::Node> node, float value) {
    const double v = std::clamp(value, 0.0f, 1.0f);
    node->setPosition({kMarkX, (v - 0.5) * groove_->contentSize().height * kMarkTravel * size_});
    addChild(std::move(node));
}

void SKFader::addTextAtLeft(const std::optional<std::string>& text, float value) {
    if (text) addNodeAtLeft(scaleMarkForText(*text, false), value);
}

bool SKFader::touchBegan(const TAVTouch& touch) {
    if (refusesTouch()) return false;
    const sg::Point p = touch.locationInNode(*this);
    if (farFromHandle(screenPoint(p), screenPoint(knob_->position()))) return false;
    beginGesture(touch, p, travelPosition(), kFaderGesture);
    return true;
}

bool SKFader::touchMoved(const TAVTouch& touch) {
    if (!ownsTouch(touch)) return false;
    const sg::Point p = touch.locationInNode(*this);
    if (!hasMoved) {
        if (p == startpos) return true;
        hasMoved = true;
        reanchor(p, travelPosition());
    }
    if (shiftChanged()) reanchor(p, travelPosition());
    const double dy = p.y - startpos.y;
    noteDragDistance(dy);
    setValue(valueAt(draggedPosition(startvalue, dy, currentShiftHeld)));
    transmitValue();
    return true;
}

void SKFader::touchEnded(const TAVTouch& touch) {
    if (!ownsTouch(touch)) return;
    endGesture(kFaderGesture);
    countQuickTap(true);
}

std::vector<sg::Node*> SKFader::blinkingParts() const { return {knob_.get()}; }

void SKFader::transmitValue() { sendPlainValue(value_); }

void SKFader::resetToDefault() {
    resetingValue = value_;
    auto panel = mainlayer();
    if (parameter == 0 || !panel) return;
    const float value = panel->safeSetDefaultParameterValue(resolvedAddress());
    if (const std::optional<float> shown = shownResetValue(type, value)) setValue(*shown);
}

}  // namespace tonvaro
