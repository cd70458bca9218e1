#pragma once

#include <functional>

namespace tonvaro::sg {

// A timing curve maps an action's normalised time t in 0..1 to its progress;
// every curve gives 0 at t = 0 and 1 at t = 1.
using TimingFunction = std::function<double(double)>;

namespace timing {

double linear(double t);
// (1 − cos πt) / 2: slow at both ends.
double easeInOut(double t);
// sin(πt / 2): fast start, slow end.
double sineOut(double t);
// The sine in-and-out curve, −(cos πt − 1) / 2: the same curve as easeInOut.
double sineInOut(double t);
// 1 − 2^(−10t), exactly 1 at t = 1.
double exponentialOut(double t);
// 2^(−10t) · sin((t − 0.075) · 2π / 0.3) + 1: overshoots and rings in.
double elasticOut(double t);

}  // namespace timing
}  // namespace tonvaro::sg
