#pragma once

namespace tonvaro {

// The PITCH knob's value curve, finer around the centre: a knob position
// 0..1 to the parameter's 0..1 value (clamped), and back.
float pitchKnobShape(float position);
float pitchKnobInverseShape(float value);

}  // namespace tonvaro
