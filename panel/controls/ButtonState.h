#pragma once

#include <cstdint>

namespace tonvaro {

class WidgetHost;

// What both panels' buttons keep alike of their touch and press: the one
// finger a button follows, whether it is held and pressed, its value and its
// blink mode, and the rules that change them. The button draws its face from
// them and runs its handlers.
class ButtonState {
public:
    static constexpr uint64_t kNoTouch = ~uint64_t(0);

    bool litWhenPressed = false;  // value 1 while held, 0 after release

    int32_t value() const { return value_; }
    bool enabled() const { return enabled_; }
    bool pressed() const { return pressed_; }
    void setPressed(bool pressed) { pressed_ = pressed; }
    bool touched() const { return touched_; }
    uint64_t touchhash() const { return touchhash_; }
    int32_t blinkMode() const { return blinkMode_; }

protected:
    // -1 only redraws the stored value; an unchanged value does nothing.
    // True when the button redraws.
    bool storeValue(int32_t value);
    // A new finger is refused while one is followed, while the button is
    // disabled and while its parent is hidden or busy.
    bool refusesTouch(bool parentBusy) const { return parentBusy || touched_ || !enabled_; }
    void follow(uint64_t id) {
        touchhash_ = id;
        touched_ = true;
    }
    bool follows(uint64_t id) const { return touched_ && id == touchhash_; }
    // A press, by a finger or as if touched: held and pressed until released.
    void markPressed() {
        touched_ = true;
        pressed_ = true;
    }
    // Lets the followed finger go; false when none was followed.
    bool markReleased();
    // A switch from no or another blink to blinking restarts the panel's
    // frame count (through `host`, when there is one), so that the button
    // starts lit.
    void switchBlinkMode(int32_t mode, WidgetHost* host);

    int32_t value_ = 0;
    bool enabled_ = true;

private:
    bool pressed_ = false;
    bool touched_ = false;
    uint64_t touchhash_ = kNoTouch;
    int32_t blinkMode_ = 0;
};

}  // namespace tonvaro
