/*
 * Draws a vertical fader from a groove, a handle and a caption, and turns a vertical drag on the
 * handle into a value for the engine. touchBegan opens a gesture near the handle, touchMoved
 * converts the distance from the drag's start into a travel position, and setValue stores the
 * result and moves the handle before transmitValue sends it. The parts share one geometry, so
 * setSize places the groove first, then the caption and the handle.
 */
#include "app/ui/widgets/QBFader.h"

#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/AppTouch.h"
#include "app/ui/widgets/AppWidgetPanel.h"
#include "engine/core/QBDSP.h"
#include "panel/controls/KnobReset.h"

namespace tonvaro {

namespace {

constexpr double kDrawScale = 0.587;

const RKValueControl::GestureStyle kFaderGesture{true, false};

}  // namespace

QBFader::QBFader(std::shared_ptr<const sg::Clock> clock) : RKValueControl(std::move(clock)) {
    groove_ = app::tavSprite(this, "fadergroove.png", {0, 0}, {0.5, 0.5});
    groove_->setCenterRect({0, 0.1, 1, 0.8});  // stretches only in height
    label_ = app::tavLabel("", "DINCondensed-Bold", 10, this, {0, 0});
    label_->setColor(app::rgbColor(225, 225, 225));
    knob_ = app::tavSprite(this, "fhandle.png", {0, 0}, {0.5, 0.71});
    setHeight(120);
    setSize(1);
    setValue(1);
}

void QBFader::setValue(float value) {
    storeValue(value);
    knob_->setPosition({0, handleY()});
}

void QBFader::setHeight(float height) {
    height_ = height;
    // Drops a shorter groove set earlier, so setGrooveHeight has to follow setHeight.
    grooveHeight_ = height;
    placeGroove();
}

// Only the slot's drawn length, shortened at the bottom: the travel keeps
// the height.
void QBFader::setGrooveHeight(float height) {
    grooveHeight_ = height;
    placeGroove();
}

void QBFader::placeGroove() {
    groove_->setContentSize({groove_->contentSize().width, grooveHeight_});
    // The groove is anchored at its middle, so lifting it by half the missing length keeps its top
    // in place. With height 120, groove 100 and size 1 it rises 20 * 0.587 / 2 = 5.87, and the top
    // stays at 35.22.
    groove_->setPosition({0, (height_ - grooveHeight_) * kDrawScale * size_ / 2});
}

void QBFader::setSize(float size) {
    size_ = size;
    knob_->setScale(kDrawScale * size);
    groove_->setScale(kDrawScale * size);
    placeGroove();
    label_->setPosition({0, -(groove_->contentSize().height * size * 0.294) - 11});
    setValue(value_);
}

void QBFader::setText(std::string text) {
    text_ = std::move(text);
    label_->setText(text_);
}

bool QBFader::touchBegan(const sg::Touch& touch) {
    if (refusesTouch()) return false;
    const sg::Point p = touch.locationIn(*this);
    if (farFromHandle(app::screenPoint(p), app::screenPoint(knob_->position()))) return false;
    beginGesture(touch, p, travelPosition(), value_, kFaderGesture);
    return true;
}

bool QBFader::touchMoved(const sg::Touch& touch) {
    if (!ownsTouch(touch)) return false;
    const sg::Point p = touch.locationIn(*this);
    if (!hasMoved) {
        if (p == startpos) return true;
        // The drag is measured from this point and not from touch-down, so the first move has a dy
        // of 0 and the handle doesn't jump.
        hasMoved = true;
        startpos = p;
        startvalue = travelPosition();
    }
    rebaseOnShift(p, travelPosition());
    const double dy = p.y - startpos.y;
    noteDragDistance(dy);
    setValue(valueAt(draggedPosition(startvalue, dy, currentShiftHeld)));
    transmitValue();
    return true;
}

void QBFader::touchEnded(const sg::Touch& touch) {
    if (!ownsTouch(touch)) return;
    endGesture(kFaderGesture);
    countQuickTap(true);
}

void QBFader::transmitValue() { sendValue(value_); }

void QBFader::resetToDefault() {
    // Kept before the early return, so restoreResetingValue has a value to go back to even without
    // an engine or a parameter.
    resetingValue = value_;
    QBDSP* e = engine();
    if (!e || parameter == 0) return;
    const float value = e->safeSetDefaultParameterValue(effectiveCode());
    if (const std::optional<float> shown = shownResetValue(type, value)) setValue(*shown);
}

void QBFader::restoreResetingValue() { setValue(float(resetingValue)); }

}  // namespace tonvaro
