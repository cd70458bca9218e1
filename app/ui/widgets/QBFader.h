#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/ui/widgets/RKValueControl.h"
#include "panel/controls/FaderValue.h"
#include "platform/sg/Label.h"
#include "platform/sg/Sprite.h"

namespace tonvaro {

// The app's vertical fader: a groove, a handle sliding along it and a
// caption below; dragged vertically, with a SHIFT fine mode. Mixer levels
// and the master level.
class QBFader : public RKValueControl, public FaderValue<double> {
public:
    explicit QBFader(std::shared_ptr<const sg::Clock> clock = defaultClock());

    // Within 0.0099 of zero becomes 0; integer faders cut to whole numbers.
    void setValue(float value);
    void setHeight(float height);
    // A slot drawn shorter than the height, its top kept.
    void setGrooveHeight(float height);
    void setSize(float size);
    const std::string& text() const { return text_; }
    void setText(std::string text);

    bool touchBegan(const sg::Touch& touch) override;
    bool touchMoved(const sg::Touch& touch) override;
    void touchEnded(const sg::Touch& touch) override;
    void transmitValue() override;

    sg::Sprite& groove() const { return *groove_; }
    sg::Sprite& knob() const { return *knob_; }
    sg::Label& label() const { return *label_; }

protected:
    std::vector<sg::Node*> blinkingParts() const override { return {knob_.get()}; }
    void resetToDefault() override;
    void restoreResetingValue() override;

private:
    void placeGroove();

    std::shared_ptr<sg::Sprite> groove_, knob_;
    std::shared_ptr<sg::Label> label_;
    std::string text_;
    float grooveHeight_ = 120;
};

}  // namespace tonvaro
