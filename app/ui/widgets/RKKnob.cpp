/*
 * Draws a rotary knob with a value ring and turns drags, quick taps and encoder input into
 * parameter values. The state is normValue_, a position from 0 to 1 along the travel;
 * setPlainValue and plainValue convert it to and from the parameter's own range. A drag runs from
 * touchMoved through nextPosition to setNormValue, which turns the arrow and redraws the ring, and
 * then transmitValue sends the value. Skin and colour depend on each other, so setSkin ends by
 * applying the stored colour again.
 */
#include "app/ui/widgets/RKKnob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/AppTouch.h"
#include "app/ui/widgets/AppWidgetPanel.h"
#include "engine/core/QBDSP.h"
#include "panel/controls/ControlFontStyle.h"
#include "panel/controls/KnobGesture.h"
#include "panel/controls/KnobReset.h"

namespace tonvaro {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr float kMarkRadius = 24;
constexpr sg::Point kCentre{0.5, 0.5};
const sg::Color kMarkGrey = sg::Color::rgb8(225, 225, 225);

const RKValueControl::GestureStyle kKnobGesture{false, true};

// Caption anchor y per font style.
constexpr double kCaptionAnchorY[] = {0.5, 0.3, 0.3, 0.4, 0.4};

}  // namespace

RKKnob::RKKnob(std::shared_ptr<const sg::Clock> clock) : RKValueControl(std::move(clock)) {
    lastMidiInTime = now();
    pad_ = app::tavSprite(this, "knob0.png", {0, 0}, kCentre);
    // Not added as a child: it serves as the picture that progress_ reveals.
    ringPicture_ = app::makeSprite("knob0-2.png");
    progress_ = app::adopt(std::make_shared<sg::RadialProgress>(ringPicture_));
    progress_->setAnchorPoint(kCentre);
    addChild(progress_);
    knob_ = app::tavSprite(this, "knob1.png", {0, 0}, kCentre);
    const sg::Size cap = knob_->contentSize();
    // The arrow is a child of the cap, so it is centred at half the cap's size and takes on the
    // cap's scale.
    arrow_ = app::tavSprite(knob_.get(), "knob2.png", {cap.width / 2, cap.height / 2}, kCentre);
    label_ = app::tavLabel("", "DINCondensed-Bold", 10, this, {0, 0});
    label_->setColor(kMarkGrey);
    shadow_ = app::tavSprite(this, "knobshadow.png", {0, -3.5}, kCentre);
    setSize(0.8f);
    setNormValue(1);
    setSkin(1);
}

// --- Value ---

void RKKnob::setNormValue(float value) {
    normValue_ = value;
    // Position 0.5 points straight up, and the ends lie half the travel to either side.
    arrow_->setRotation((value - 0.5) * kTravelDegrees);
    // An endless knob has no end positions, so its ring stays full as setEndless left it.
    if (!endless_) drawRing();
}

void RKKnob::drawRing() {
    // The ring's percentage counts a full circle, while the travel covers kTravelDegrees of it, so
    // position 1 fills just that share.
    constexpr double kPercentPerPosition = 100.0 * kTravelDegrees / 360.0;
    if (min >= 0) {
        progress_->setRotation(-kTravelDegrees / 2);
        // The mirroring left by a bipolar range has to go, or the ring would fill the wrong way.
        progress_->setXScale(std::fabs(progress_->xScale()));
        progress_->setPercentage(normValue_ * kPercentPerPosition);
        return;
    }
    // A bipolar range grows from the top, mirrored for the lower half.
    const double p = (normValue_ - 0.5) * kPercentPerPosition;
    progress_->setRotation(0);
    progress_->setXScale(p >= 0 ? std::fabs(progress_->xScale()) : -std::fabs(progress_->xScale()));
    progress_->setPercentage(std::fabs(p));
}

float RKKnob::plainValue() const { return plainAtPosition(); }

void RKKnob::setPlainValue(float value) {
    // A value for which there is no position leaves the knob where it is.
    if (const std::optional<float> position = positionFor(value)) setNormValue(*position);
}

// --- Look ---

void RKKnob::setSize(float size) {
    size_ = size;
    // The sign of the x scale holds the ring's mirroring, so resizing has to carry it over.
    const double ringSign = progress_->xScale() < 0 ? -1 : 1;
    progress_->setScale(size * ringSign, size);
    shadow_->setScale(size);
    knob_->setScale(size);
    pad_->setScale(size);
    label_->setPosition({0, -(pad_->contentSize().height * 0.5 * size) - 7});
}

void RKKnob::setText(std::string text) {
    text_ = std::move(text);
    label_->setText(text_);
}

void RKKnob::setColor(const sg::Color& color) {
    // Kept so that setSkin can apply it again. Skin 0 tints the cap; other skins tint the ring and
    // a faint pad and leave the cap white.
    selfcolor_ = color;
    if (skin() == 0) {
        pad_->setAlpha(1);
        pad_->setColor(sg::Color::white());
        knob_->setColor(color);
    } else {
        pad_->setAlpha(0.2);
        pad_->setColor(color);
        knob_->setColor(sg::Color::white());
        ringPicture_->setColor(color);
        progress_->setColor(color);
    }
}

void RKKnob::setSkin(int32_t skin) {
    AppControl::setSkin(skin);
    const sg::Size cap = knob_->contentSize();
    if (skin == 0) {
        app::showFrame(*pad_, "knob0.png");
        app::showFrame(*arrow_, endless_ ? "knob2A.png" : "knob2.png");
        arrow_->setPosition({cap.width / 2, cap.height / 2});
        app::showFrame(*knob_, "knob1.png");
        shadow_->setAlpha(1);
        progress_->setHidden(true);
    } else {
        app::showFrame(*pad_, "knob0-2.png");
        app::showFrame(*arrow_, endless_ ? "knob2A-2.png" : "knob2-2.png");
        app::showFrame(*knob_, "knob1-2.png");
        shadow_->setAlpha(0);
        progress_->setHidden(false);
    }
    setColor(selfcolor_);
}

void RKKnob::setFontStyle(int32_t style) {
    AppControl::setFontStyle(style);
    const auto font = controlFontStyle(style);
    // Also guards the table below, which has entries for five styles.
    if (!font) return;
    label_->setFontName(font->fontName);
    label_->setFontSize(font->knobCaptionSize);
    label_->setAnchorPoint({0.5, kCaptionAnchorY[style]});
}

void RKKnob::setEndless(bool endless) {
    storeEndless(endless);
    if (endless_) {
        progress_->setRotation(0);
        progress_->setPercentage(100);
    }
    // Swaps the arrow picture, which differs between endless and limited knobs in either skin.
    setSkin(skin());
}

std::vector<sg::Node*> RKKnob::blinkingParts() const { return {label_.get(), pad_.get(), arrow_.get()}; }

// --- Scale marks ---

void RKKnob::addNode(std::shared_ptr<sg::Node> node, float value) {
    // The angle runs clockwise from the lower left, with y pointing up. Values outside 0 to 1 are
    // held at the ends.
    const double theta = (-120.0 - kTravelDegrees * std::clamp(value, 0.0f, 1.0f)) * kDegree;
    const bool isLabel = dynamic_cast<sg::Label*>(node.get()) != nullptr;
    // Each mark is anchored on the side facing the knob, so it grows outwards: at the top the
    // anchor's y is 0.5 - 0.5 * 1 = 0, its lower edge. Labels get a further 0.13 in y.
    node->setAnchorPoint({0.5 - 0.5 * std::cos(theta), 0.5 - 0.5 * std::sin(theta) + (isLabel ? 0.13 : 0)});
    // Uses the size at this moment and isn't repeated by setSize, so the size has to be set before
    // marks are added.
    node->setPosition({std::cos(theta) * kMarkRadius * size_, std::sin(theta) * kMarkRadius * size_ - 0.5});
    addChild(std::move(node));
}

void RKKnob::addText(const std::optional<std::string>& text, float value) {
    if (!text) return;
    // These three characters become pictures instead of text; other text becomes a label.
    if (*text == ".") return addSprite(app::makeSprite("rk_dot.png"), value);
    if (*text == "-") return addSprite(app::makeSprite("rk_minus.png"), value);
    if (*text == "+") return addSprite(app::makeSprite("rk_plus.png"), value);
    auto label = app::tavLabel(*text, "Futura-CondensedMedium", 8, nullptr, {0, 0});
    label->setColor(kMarkGrey);
    addNode(std::move(label), value);
}

void RKKnob::addSprite(std::shared_ptr<sg::Sprite> sprite, float value) {
    sprite->setColor(kMarkGrey);
    addNode(std::move(sprite), value);
}

// --- Touches ---

bool RKKnob::touchBegan(const sg::Touch& touch) {
    if (refusesTouch()) return false;
    const sg::Node* up = parent();
    // A knob whose grandparent is hidden takes no touch.
    if (up && up->parent() && up->parent()->isHidden()) return false;
    const sg::Point p = touch.locationIn(*this);
    if (!knob::hits(app::screenPoint(p), size_)) return false;
    resetDragSpeed();
    beginGesture(touch, p, normValue_, plainValue(), kKnobGesture);
    showParameterIfPart();
    return true;
}

void RKKnob::showParameterIfPart() {
    auto panel = mainlayer();
    if (panel && knob::showsWhileTurned(parameter)) panel->showParameter(effectiveCode());
}

bool RKKnob::touchMoved(const sg::Touch& touch) {
    if (!ownsTouch(touch)) return false;
    const sg::Point p = touch.locationIn(*this);
    if (!hasMoved) {
        if (p == startpos) return true;
        // As the drag starts at the first real movement, the offset is 0 here and the knob doesn't
        // jump.
        hasMoved = true;
        startpos = p;
        startvalue = normValue_;
    }
    // A rebase starts a new drag origin, so speed measured from the old one must not carry over.
    if (rebaseOnShift(p, normValue_)) resetDragSpeed();
    const float offset = knob::dragOffset(app::screenPoint(p), app::screenPoint(startpos));
    noteDragDistance(offset);
    setNormValue(draggedPosition(nextPosition(offset)));
    transmitValue();
    showParameterIfPart();
    return true;
}

float RKKnob::nextPosition(float offset) {
    const float factor = knob::dragFactor(currentShiftHeld, endless_, parameter);
    // Works from the current position and not from startvalue, since the step depends on how fast
    // the finger moves.
    return knob::speedSensitivePosition(normValue_, offset * factor, dynamicSpeed, dynamicPrevValue);
}

void RKKnob::touchEnded(const sg::Touch& touch) {
    if (ownsTouch(touch)) releaseTouch();
}

void RKKnob::releaseTouch() {
    // Without a gesture in progress nothing is released, and no tap is counted.
    if (!endGesture(kKnobGesture)) return;
    countQuickTap(knob::countsQuickTaps(parameter, midiLearnCode));
}

// --- Sending ---

void RKKnob::transmitValue() {
    if (parameter == 0) return;
    const QBParam code = effectiveCode();
    auto panel = mainlayer();
    QBDSP* e = engine();
    if (!panel || !e) return;
    // A value that belongs to an edited slice is written there, and the parameter, MIDI and
    // recording steps below are skipped.
    if (const std::optional<int> slice = knob::editedSlice(*panel, code))
        return knob::writeSlice(*e, *slice, code, normValue_, plainValue());
    const float value = knob::sentValue(parameter, plainValue(), currentShiftHeld);
    panel->safeSetParameter(code, value);
    if (e->globals.SMidiCCSend != 0)
        panel->sendMidiControlChange(parameter, int32_t(normValue_ * 127), e->curPart);
    // Records the value that was sent, which sentValue may have changed from plainValue().
    if (recording) e->registerParameterValue(code, normalized(value));
}

// --- Quick taps ---

void RKKnob::resetToDefault() {
    auto panel = mainlayer();
    QBDSP* e = engine();
    if (parameter == 0 || !panel || !e) {
        // Nothing can be reset, but the present value is kept so that restoreResetingValue leaves
        // the knob in place.
        resetingValue = plainValue();
        return;
    }
    // Slice values are shown as they come; others pass through shownResetValue, which may decide
    // to show nothing.
    knob::resetToDefault(*panel, *e, effectiveCode(), resetingValue, [this](float value, bool slice) {
        if (slice)
            setPlainValue(value);
        else
            showResetValue(value);
    });
}

void RKKnob::showResetValue(float value) {
    if (const std::optional<float> shown = shownResetValue(type, value)) setPlainValue(*shown);
}

void RKKnob::restoreResetingValue() { setPlainValue(float(resetingValue)); }

// --- Encoder input of the endless knob ---

void RKKnob::midiInputEndlessRelative(int32_t steps) { midiTurnRelative(*this, steps); }

// Absolute input is passed on with the time of its arrival, which the relative form doesn't need.
void RKKnob::midiInputEndless(int32_t value) { midiTurnAbsolute(*this, value, now()); }

}  // namespace tonvaro
