#pragma once

namespace tonvaro {

// One interleaved stereo frame: the element type of every stereo buffer of the
// engine and its effects.
struct Stereo32 {
    float left = 0.0f;
    float right = 0.0f;
};

}  // namespace tonvaro
