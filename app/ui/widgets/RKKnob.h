#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ui/widgets/RKValueControl.h"
#include "panel/controls/KnobGesture.h"
#include "panel/controls/KnobValue.h"
#include "platform/sg/Color.h"
#include "platform/sg/Label.h"
#include "platform/sg/RadialProgress.h"
#include "platform/sg/Sprite.h"

namespace tonvaro {

// The app's rotary control: a pad, a value ring wiped radially in the knob
// colour, a cap whose pointer turns clockwise over 300 degrees, a shadow and
// a caption. Dragged up or right with speed-dependent acceleration; SHIFT
// gives fine steps. In endless mode whole steps go to `handler`. In the
// slice editor its start, end and pitch knobs edit the current slice.
class RKKnob : public RKValueControl, public KnobValue {
public:
    static constexpr float kTravelDegrees = 300;
    static constexpr float kDragFactor = knob::kDragFactor, kFineDragFactor = knob::kFineDragFactor;
    static constexpr float kHitRadius = knob::kHitRadius;

    explicit RKKnob(std::shared_ptr<const sg::Clock> clock = defaultClock());

    void setNormValue(float value);
    float plainValue() const;
    // Applied also while a finger holds the knob.
    void setPlainValue(float value);
    void setSize(float size);
    const std::string& text() const { return text_; }
    void setText(std::string text);
    sg::Color selfcolor() const { return selfcolor_; }
    void setColor(const sg::Color& color);
    void setEndless(bool endless);
    void setSkin(int32_t skin) override;
    void setFontStyle(int32_t style) override;

    // Scale marks: 0 at the lower left, 0.5 at the top, 1 at the lower right.
    void addNode(std::shared_ptr<sg::Node> node, float value);
    void addText(const std::optional<std::string>& text, float value);
    void addSprite(std::shared_ptr<sg::Sprite> sprite, float value);

    void midiInputEndlessRelative(int32_t steps);
    void midiInputEndless(int32_t value);

    bool touchBegan(const sg::Touch& touch) override;
    bool touchMoved(const sg::Touch& touch) override;
    void touchEnded(const sg::Touch& touch) override;
    void releaseTouch();
    void transmitValue() override;

    sg::Sprite& pad() const { return *pad_; }
    sg::RadialProgress& progress() const { return *progress_; }
    sg::Sprite& knob() const { return *knob_; }
    sg::Sprite& arrow() const { return *arrow_; }
    sg::Sprite& shadow() const { return *shadow_; }
    sg::Label& label() const { return *label_; }

protected:
    std::vector<sg::Node*> blinkingParts() const override;
    void resetToDefault() override;
    void restoreResetingValue() override;

private:
    void drawRing();
    float nextPosition(float offset);
    void showResetValue(float value);
    void showParameterIfPart();

    std::shared_ptr<sg::Sprite> pad_, knob_, arrow_, shadow_, ringPicture_;
    std::shared_ptr<sg::RadialProgress> progress_;
    std::shared_ptr<sg::Label> label_;
    std::string text_;
    sg::Color selfcolor_ = sg::Color::white();
};

}  // namespace tonvaro
