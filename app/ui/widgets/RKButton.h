#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ui/widgets/AppControl.h"
#include "panel/controls/ButtonState.h"
#include "platform/sg/Label.h"
#include "platform/sg/Sprite.h"
#include "platform/sg/Touch.h"

namespace tonvaro {

// The app's push and toggle button: a face chosen by style, skin and value,
// a caption on it and one above it (the SHIFT function), state blinking in
// step with the panel's frame counter, an optional parameter it toggles, and
// handlers for press, release and a vertical swipe.
class RKButton : public AppControl, public ButtonState {
public:
    using Handler = std::function<void(RKButton&)>;

    explicit RKButton(std::shared_ptr<const sg::Clock> clock = defaultClock());

    int32_t tag = 0;
    sg::Size touchZone{0.84, 0.8};  // fractions of the face that take a touch
    Handler handler, upHandler, swipeHandler;

    // -1 redraws the stored value; an unchanged value does nothing.
    void setValue(int32_t value);
    int32_t style() const { return style_; }
    void setStyle(int32_t style);
    void setSkin(int32_t skin) override;
    void setFontStyle(int32_t style) override;
    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& aboveText() const { return aboveText_; }
    void setAboveText(std::string text);
    void setEnabled(bool enabled);

    void setBlinkMode(int32_t mode);
    int32_t blinkMask() const { return blinkMask_; }
    void setBlinkMask(int32_t mask) { blinkMask_ = mask; }
    // Per frame: the state blink.
    void update();

    void performTouch();
    void transmitValue();
    bool touchBegan(const sg::Touch& touch);
    bool touchMoved(const sg::Touch& touch);
    void touchEnded(const sg::Touch& touch);
    void releaseTouch();

    sg::Sprite& face() const { return *face_; }
    sg::Label& label() const { return *label_; }
    sg::Label& aboveLabel() const { return *aboveLabel_; }
    // The face frame shown ("buttonA0.png").
    const std::string& faceFrame() const { return faceFrame_; }

protected:
    std::vector<sg::Node*> blinkingParts() const override { return {face_.get(), label_.get()}; }

private:
    void redraw();
    bool hits(sg::Point p) const;

    std::shared_ptr<sg::Sprite> face_;
    std::shared_ptr<sg::Node> backing_;
    std::shared_ptr<sg::Label> label_, aboveLabel_;
    std::string text_, aboveText_, faceFrame_;
    int32_t style_ = 0;
    int32_t blinkMask_ = 1;
};

}  // namespace tonvaro
