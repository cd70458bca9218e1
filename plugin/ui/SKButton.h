#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/sg/Geometry.h"
#include "panel/controls/BlinkPhase.h"
#include "panel/controls/ButtonState.h"
#include "plugin/ui/SKControl.h"

namespace tonvaro {

class TAVLabel;
class TAVSprite;
class TAVTouch;

// The panel's push button: a face picked by style and value, a caption on
// the face and one above it. A press calls `handler`, a release `upHandler`,
// a vertical swipe across the button `swipeHandler`. A button bound to a
// parameter toggles it between 0 and 1 and writes it with an undo step.
// Buttons blink by state (phased by the panel's frame counter) and as the
// armed MIDI-learn target.
class SKButton : public SKControl, public ButtonState {
public:
    using Handler = std::function<void(SKButton&)>;

    enum BlinkMode { kBlinkNone = 0, kBlinkFast = 1, kBlinkSlow = 2 };

    // The frame count a newly blinking button sets, so it starts lit.
    static constexpr int kBlinkStartFrame = blinkphase::kRestartCount;

    SKButton();

    // −1 redraws the current value.
    void setValue(int32_t value);
    // Looks 0..4: faces "buttonA" (0; 1 on a dark backing), "buttonB" (2),
    // "buttonP" (3, values 0..3) and "buttonC" (4, values 0..3).
    int32_t style() const { return style_; }
    void setStyle(int32_t style);
    void setSkin(int32_t skin) override;
    void setFontStyle(int32_t style) override;

    const std::string& text() const { return text_; }
    // Shown squeezed horizontally to at most 0.6 of the face's width.
    void setText(std::string text);
    const std::string& aboveText() const { return aboveText_; }
    void setAboveText(std::string text);

    // Disabled: dimmed, value 0 and deaf to touches.
    void setEnabled(bool enabled);

    int32_t blinkMask = 1;        // the value shown in the lit phase of blinking
    int32_t tag = 0;              // free for the owner
    // Fractions of the face's width and height that take touches.
    sg::Point touchZone{0.84, 0.8};
    Handler handler, upHandler, swipeHandler;

    void setBlinkMode(int32_t mode);
    // Once per frame: drives state blinking.
    void update();

    bool touchBegan(const TAVTouch& touch);
    bool touchMoved(const TAVTouch& touch);
    void touchEnded(const TAVTouch& touch);
    // A press as if touched; a later releaseTouch releases it.
    void performTouch();
    // The release of an owned touch.
    void releaseTouch();
    // Writes the bound parameter's value with its undo step.
    void transmitValue();

    TAVSprite& face() const { return *face_; }
    // The sheet frame the face shows.
    const std::string& faceFrame() const { return faceFrame_; }
    TAVLabel& label() const { return *label_; }
    TAVLabel& aboveLabel() const { return *aboveLabel_; }
    // The grey rectangle behind the face of style 1, or null.
    TAVSprite* backing() const { return backing_.get(); }

protected:
    std::vector<sg::Node*> blinkingParts() const override;

private:
    // The parent is hidden or runs an action.
    bool parentBusy() const;
    bool hits(sg::Point p) const;
    bool shrinksWhenPressed() const;
    void applyStyle();
    void drawValue();
    void showBacking(bool shown);
    void squeezeCaption();

    std::shared_ptr<TAVSprite> face_;
    std::shared_ptr<TAVLabel> label_;
    std::shared_ptr<TAVLabel> aboveLabel_;
    std::shared_ptr<TAVSprite> backing_;
    std::string faceFrame_;
    double sc_ = 1;  // the face's rest scale
    int32_t style_ = 0;
    std::string text_;
    std::string aboveText_;
};

}  // namespace tonvaro
