#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "panel/controls/FaderValue.h"
#include "plugin/ui/SKValueControl.h"

namespace tonvaro {

class TAVLabel;
class TAVSprite;

// The panel's vertical slider: a handle sliding along a groove, keeping a
// plain value between min and max, moved by vertical drags (finer while
// SHIFT is held) and reported as a parameter change. Only a touch near the
// handle takes it, so tapping the groove does not jump the value.
class SKFader : public SKValueControl, public FaderValue<float> {
public:
    explicit SKFader(std::shared_ptr<const sg::Clock> clock = defaultClock());

    // Values within 0.0099 of zero become 0; places the handle.
    void setValue(float value);
    float valueInPercent() const { return valueInPercent_; }
    void setValueInPercent(float percent);
    float plainValue() const override { return value_; }
    void setHeight(float height);
    void setSize(float size);
    const std::string& text() const { return text_; }
    void setText(std::string text);

    // Scale marks left of the groove: "-" and "+" as sprites, other text as
    // a small label; no text adds nothing.
    void addNodeAtLeft(std::shared_ptr<sg::Node> node, float value);
    void addTextAtLeft(const std::optional<std::string>& text, float value);

    bool touchBegan(const TAVTouch& touch) override;
    bool touchMoved(const TAVTouch& touch) override;
    void touchEnded(const TAVTouch& touch) override;
    void transmitValue() override;

    TAVSprite& groove() const { return *groove_; }
    TAVSprite& knob() const { return *knob_; }
    TAVLabel& label() const { return *label_; }

protected:
    std::vector<sg::Node*> blinkingParts() const override;
    void resetToDefault() override;
    void restoreResetingValue() override { setValue(float(resetingValue)); }

private:
    std::shared_ptr<TAVSprite> groove_, knob_;
    std::shared_ptr<TAVLabel> label_;
    std::string text_;
    float valueInPercent_ = 0;
};

}  // namespace tonvaro
