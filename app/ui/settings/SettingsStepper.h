#pragma once

#include <cstdint>

namespace tonvaro {

// The repeat of a held stepper button on the settings page: the first step
// comes on the first frame it is held, the next after 11 frames, then after
// 10, 9, ... down to one step a frame.
class SettingsStepper {
public:
    // A new press.
    void press();
    // One frame; true when a step is due this frame while `held`.
    bool frame(bool held);

    // The change one step makes to `number`, on the button's right half
    // (`up`) or its left half.
    static float stepSize(int32_t number, bool up);
    // The value after one step, held to the row's range.
    static float stepped(int32_t number, float value, bool up);

private:
    int count_ = 0;
    int max_ = 11;
};

}  // namespace tonvaro
