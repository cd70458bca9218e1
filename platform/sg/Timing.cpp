#include "platform/sg/Timing.h"

#include <cmath>
#include <numbers>

namespace tonvaro::sg::timing {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kElasticPeriod = 0.3;
}  // namespace

double linear(double t) { return t; }

double easeInOut(double t) { return (1 - std::cos(kPi * t)) / 2; }

double sineOut(double t) { return std::sin(t * kPi / 2); }

double sineInOut(double t) { return -(std::cos(kPi * t) - 1) / 2; }

double exponentialOut(double t) { return t >= 1 ? 1 : 1 - std::pow(2.0, -10 * t); }

double elasticOut(double t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    double s = kElasticPeriod / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * kPi / kElasticPeriod) + 1;
}

}  // namespace tonvaro::sg::timing
