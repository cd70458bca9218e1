#include "plugin/ui/SKKnob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/QBDSP.h"
#include "platform/sg/BlendMode.h"
#include "panel/controls/ControlFontStyle.h"
#include "panel/controls/KnobGesture.h"
#include "panel/controls/KnobReset.h"
#include "plugin/ui/ScaleMark.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"
#include "plugin/ui/TAVTouch.h"
#include "plugin/ui/WidgetPanel.h"

namespace tonvaro {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr float kTravelDegrees = 300;
constexpr float kRingScale = 169.99f;
constexpr double kRingTurnAroundMin = 2.6529005;  // 152 degrees counterclockwise
constexpr float kMarkRadius = 24;
const sg::Color kPlateGrey{60 / 255.0, 60 / 255.0, 60 / 255.0, 1};
constexpr sg::Point kCentre{0.5, 0.5};

int32_t gRotatingMode = 0;

const SKValueControl::GestureStyle kKnobGesture{true, false, true};

std::shared_ptr<TAVSprite> addPart(sg::Node* parent, std::string& shown, const char* frame) {
    shown = frame;
    return tavSprite(parent, frame, {0, 0}, kCentre);
}

}  // namespace

int32_t SKKnob::rotatingMode() { return gRotatingMode; }
void SKKnob::setRotatingMode(int32_t mode) { gRotatingMode = mode; }

SKKnob::SKKnob(std::shared_ptr<const sg::Clock> clock) : SKValueControl(std::move(clock)) {
    lastMidiInTime = now();
    pad_ = addPart(this, padFrame_, "knob0.png");
    circular_ = addPart(this, ringFrame_, "V100.png");
    circular_->setColor({1, 0, 0, 1});
    circular_->setZPosition(2);
    circular_->sprite().setBlendMode(sg::BlendMode::Add);
    knob_ = addPart(this, knobFrame_, "knob1.png");
    arrow_ = addPart(knob_.get(), arrowFrame_, "knob2.png");
    label_ = tavLabel("", "DINCondensed-Bold", 10, {0, 0}, this);
    label_->setColor(kScaleMarkGrey);
    shadow_ = tavSprite(this, "knobshadow.png", {0, -3.5}, kCentre);
    setSize(0.8f);
    setNormValue(1);
    setSkin(1);
}

void SKKnob::showFrame(TAVSprite& sprite, std::string& shown, std::string name) {
    sprite.setSpriteFrame(name);
    shown = std::move(name);
}

// --- Value ---

void SKKnob::setNormValue(float value) {
    normValue_ = value;
    arrow_->setZRotation((0.5 - value) * kTravelDegrees * kDegree);
    if (!endless_ && skin() != 0) drawRing();
}

void SKKnob::drawRing() {
    const bool aroundZero = min < 0 && max > 0;
    const float fill = aroundZero ? std::fabs(normValue_ - 0.5f) : normValue_;
    // Positions outside 0..1 (an engine value beyond the range) keep to the end frames.
    const int frame = std::clamp(int(fill * kRingScale), 0, kRingFrames - 1);
    circular_->setZRotation(aroundZero ? 0 : kRingTurnAroundMin);
    circular_->setFlipX(aroundZero && normValue_ < 0.5f);
    showFrame(*circular_, ringFrame_, "V" + std::to_string(frame) + ".png");
}

float SKKnob::plainValue() const { return plainAtPosition(); }

void SKKnob::setPlainValue(float value) {
    if (drag) return;
    if (const std::optional<float> position = positionFor(value)) setNormValue(*position);
}

// --- Look ---

void SKKnob::setSize(float size) {
    size_ = size;
    shadow_->setScale(size);
    knob_->setScale(size);
    pad_->setScale(size);
    circular_->setScale(size / 0.8f);
    label_->setPosition({0, -0.5 * pad_->contentSize().height * size - 5});
}

void SKKnob::setText(std::string text) {
    text_ = std::move(text);
    label_->setText(text_);
}

void SKKnob::setColor(const sg::Color& color) {
    selfcolor_ = color;
    circular_->setColor(color);
    if (skin() != 0) {
        pad_->setOpacity(0.2);
        pad_->setColor(color);
        knob_->setColor(sg::Color::white());
    } else {
        pad_->setOpacity(1);
        pad_->setColor(sg::Color::white());
        knob_->setColor(color);
    }
}

void SKKnob::setSkin(int32_t skin) {
    SKControl::setSkin(skin);
    if (skin != 0) {
        circular_->setVisible(true);
        showFrame(*pad_, padFrame_, "knob0-2.png");
        pad_->setColor(kPlateGrey);
        showFrame(*arrow_, arrowFrame_, endless_ ? "knob2A-2.png" : "knob2-2.png");
        showFrame(*knob_, knobFrame_, "knob1-2.png");
        shadow_->setOpacity(0);
        setNormValue(normValue_);
        if (endless_) showFrame(*circular_, ringFrame_, "V200.png");
    } else {
        circular_->setVisible(false);
        showFrame(*pad_, padFrame_, "knob0.png");
        pad_->setColor(sg::Color::white());
        showFrame(*arrow_, arrowFrame_, endless_ ? "knob2A.png" : "knob2.png");
        arrow_->setPosition({0, 0});
        showFrame(*knob_, knobFrame_, "knob1.png");
        shadow_->setOpacity(1);
    }
    setColor(selfcolor_);
}

void SKKnob::setFontStyle(int32_t style) {
    SKControl::setFontStyle(style);
    if (auto font = controlFontStyle(style)) {
        label_->setFontName(font->fontName);
        label_->setFontSize(font->knobCaptionSize);
    }
}

void SKKnob::setEndless(bool endless) {
    storeEndless(endless);
    setSkin(skin());
}

std::vector<sg::Node*> SKKnob::blinkingParts() const { return {label_.get(), pad_.get(), arrow_.get()}; }

// --- Scale marks ---

void SKKnob::addNode(std::shared_ptr<sg::Node> node, float value) {
    const double angle = (-120.0 - kTravelDegrees * std::clamp(value, 0.0f, 1.0f)) * kDegree;
    node->setPosition({std::cos(angle) * kMarkRadius * size_, std::sin(angle) * kMarkRadius * size_ - 0.5});
    addChild(std::move(node));
}

void SKKnob::addText(const std::optional<std::string>& text, float value) {
    if (text) addNode(scaleMarkForText(*text, true), value);
}

void SKKnob::addSprite(std::shared_ptr<TAVSprite> sprite, float value) {
    sprite->setColor(kScaleMarkGrey);
    addNode(std::move(sprite), value);
}

// --- Touches ---

bool SKKnob::touchBegan(const TAVTouch& touch) {
    if (refusesTouch()) return false;
    const sg::Node* up = parent();
    if (up && up->parent() && up->parent()->isHidden()) return false;
    const sg::Point p = touch.locationInNode(*this);
    if (!knob::hits(screenPoint(p), size_)) return false;
    resetDragSpeed();
    beginGesture(touch, p, normValue_, kKnobGesture);
    return true;
}

bool SKKnob::touchMoved(const TAVTouch& touch) {
    if (!ownsTouch(touch)) return false;
    const sg::Point p = touch.locationInNode(*this);
    if (!hasMoved) {
        if (p == startpos) return true;
        hasMoved = true;
        startpos = p;
        startvalue = normValue_;
    }
    if (shiftChanged()) {
        reanchor(p, normValue_);
        resetDragSpeed();
    }
    const float offset = knob::dragOffset(screenPoint(p), screenPoint(startpos));
    noteDragDistance(offset);
    setNormValue(draggedPosition(nextPosition(p, offset)));
    transmitValue();
    auto panel = mainlayer();
    if (panel && knob::showsWhileTurned(parameter)) panel->showParameter(resolvedAddress());
    return true;
}

float SKKnob::nextPosition(sg::Point p, float offset) {
    const float factor = knob::dragFactor(currentShiftHeld, endless_, parameter);
    switch (gRotatingMode) {
        case 0: return knob::speedSensitivePosition(normValue_, offset * factor, dynamicSpeed, dynamicPrevValue);
        case 1: {
            // 0 straight below the centre, growing clockwise through left and top.
            double theta = std::atan2(-p.x, -p.y) / std::numbers::pi;
            if (theta < 0) theta += 2;
            return float(theta * 0.5 * 1.2 - 0.083333336);
        }
        default: return startvalue + offset * factor;
    }
}

void SKKnob::touchEnded(const TAVTouch& touch) {
    if (ownsTouch(touch)) releaseTouch();
}

void SKKnob::releaseTouch() {
    if (!endGesture(kKnobGesture)) return;
    countQuickTap(knob::countsQuickTaps(parameter, midiLearnCode));
}

// --- Sending ---

void SKKnob::transmitValue() {
    if (parameter == 0) return;
    const QBParam address = resolvedAddress();
    auto panel = mainlayer();
    if (const std::optional<int> slice = panel ? knob::editedSlice(*panel, address) : std::nullopt)
        return knob::writeSlice(*engine(), *slice, address, normValue_, plainValue());
    sendPlainValue(knob::sentValue(parameter, plainValue(), currentShiftHeld));
}

// --- Quick taps ---

void SKKnob::resetToDefault() {
    auto panel = mainlayer();
    QBDSP* e = engine();
    if (parameter == 0 || !panel || !e) {
        resetingValue = plainValue();
        return;
    }
    knob::resetToDefault(*panel, *e, resolvedAddress(), resetingValue,
                         [this](float value, bool) { showResetValue(value); });
}

void SKKnob::showResetValue(float value) {
    if (const std::optional<float> shown = shownResetValue(type, value)) setPlainValue(*shown);
}

void SKKnob::restoreResetingValue() { setPlainValue(float(resetingValue)); }

// --- MIDI input of the endless knob ---

void SKKnob::midiInputEndlessRelative(int32_t steps) { midiTurnRelative(*this, steps); }

void SKKnob::midiInputEndless(int32_t value) { midiTurnAbsolute(*this, value, now()); }

}  // namespace tonvaro
