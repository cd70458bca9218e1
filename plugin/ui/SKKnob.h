#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "panel/controls/KnobGesture.h"
#include "panel/controls/KnobValue.h"
#include "platform/sg/Color.h"
#include "plugin/ui/SKValueControl.h"

namespace tonvaro {

class TAVLabel;
class TAVSprite;

// The panel's rotary control. It shows a position 0..1 (`normValue`) as a
// pointer turned over 300 degrees and, with the alternative skin, a value
// ring; maps the position to the plain range, optionally through a shape
// curve; and reports changes as parameter changes. In endless mode it has no
// end stops and reports turns as step counts to its handler. In the slice
// editor its start, length and pitch knobs edit the current slice directly.
class SKKnob : public SKValueControl, public KnobValue {
public:
    // Drag sensitivity, in positions per point; with SHIFT held.
    static constexpr float kDragFactor = knob::kDragFactor;
    static constexpr float kFineDragFactor = knob::kFineDragFactor;
    // Ring frames "V0.png" .. "V169.png"; the endless ring "V200.png".
    static constexpr int kRingFrames = 170;

    explicit SKKnob(std::shared_ptr<const sg::Clock> clock = defaultClock());

    // The drag mode of every knob: 0 speed-sensitive, 1 angle, else linear.
    static int32_t rotatingMode();
    static void setRotatingMode(int32_t mode);

    void setNormValue(float value);
    float plainValue() const override;
    // Ignored while the knob is dragged, so engine refreshes do not fight the finger.
    void setPlainValue(float value);

    void setSize(float size);
    const std::string& text() const { return text_; }
    void setText(std::string text);
    sg::Color selfcolor() const { return selfcolor_; }
    void setColor(const sg::Color& color);
    void setEndless(bool endless);
    void setSkin(int32_t skin) override;
    void setFontStyle(int32_t style) override;

    // Scale marks around the knob: 0 at the pointer's left end, 0.5 at the
    // top, 1 at the right end. ".", "-" and "+" become sprites, other text a
    // small label; no text adds nothing.
    void addNode(std::shared_ptr<sg::Node> node, float value);
    void addText(const std::optional<std::string>& text, float value);
    void addSprite(std::shared_ptr<TAVSprite> sprite, float value);

    // MIDI input of an endless knob: an absolute controller value, a relative step count.
    void midiInputEndless(int32_t value);
    void midiInputEndlessRelative(int32_t steps);

    bool touchBegan(const TAVTouch& touch) override;
    bool touchMoved(const TAVTouch& touch) override;
    void touchEnded(const TAVTouch& touch) override;
    // Ends the owned gesture as if its touch had ended.
    void releaseTouch();
    void transmitValue() override;

    TAVSprite& pad() const { return *pad_; }
    TAVSprite& circular() const { return *circular_; }
    TAVSprite& knob() const { return *knob_; }
    TAVSprite& arrow() const { return *arrow_; }
    TAVSprite& shadow() const { return *shadow_; }
    TAVLabel& label() const { return *label_; }
    // The sheet frames the parts show.
    const std::string& padFrame() const { return padFrame_; }
    const std::string& ringFrame() const { return ringFrame_; }
    const std::string& knobFrame() const { return knobFrame_; }
    const std::string& arrowFrame() const { return arrowFrame_; }

protected:
    std::vector<sg::Node*> blinkingParts() const override;
    void resetToDefault() override;
    void restoreResetingValue() override;

private:
    void showFrame(TAVSprite& sprite, std::string& shown, std::string name);
    void drawRing();
    float nextPosition(sg::Point p, float offset);
    void showResetValue(float value);

    std::shared_ptr<TAVSprite> pad_, circular_, knob_, arrow_, shadow_;
    std::shared_ptr<TAVLabel> label_;
    std::string padFrame_, ringFrame_, knobFrame_, arrowFrame_;
    std::string text_;
    sg::Color selfcolor_ = sg::Color::white();
};

}  // namespace tonvaro
