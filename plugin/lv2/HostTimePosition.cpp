#include "plugin/lv2/HostTimePosition.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "plugin/lv2/AtomReading.h"

namespace tonvaro::lv2 {
namespace {

// What the engine's clock represents: a host beyond these is held to them.
// A billion bars is centuries at any tempo, and keeps the beat position's
// fraction exact to far below a frame.
constexpr double kMinTempo = 1.0;
constexpr double kMaxTempo = 9999.0;
constexpr double kMinBeatsPerBar = 1.0;
constexpr double kMaxBeatsPerBar = 999.0;
constexpr double kMaxBars = 1e9;
constexpr double kMaxSpeed = 64.0;
constexpr double kMaxFrame = 9.0e15;  // below 2^53: every frame still counts

// A number atom of any of the four numeric types, when finite.
TONVARO_RT std::optional<double> numberOf(const Lv2Urids& u, const LV2_Atom& atom) {
    const void* body = &atom + 1;
    double value;
    if (atom.type == u.atomFloat && atom.size >= sizeof(float)) {
        value = *static_cast<const float*>(body);
    } else if (atom.type == u.atomDouble && atom.size >= sizeof(double)) {
        value = *static_cast<const double*>(body);
    } else if (atom.type == u.atomInt && atom.size >= sizeof(int32_t)) {
        value = double(*static_cast<const int32_t*>(body));
    } else if (atom.type == u.atomLong && atom.size >= sizeof(int64_t)) {
        value = double(*static_cast<const int64_t*>(body));
    } else {
        return std::nullopt;
    }
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

bool HostTimePosition::isPosition(const LV2_Atom& atom) const {
    return (atom.type == urids_.atomObject || atom.type == urids_.atomBlank) &&
           objectType(atom) == urids_.timePosition;
}

void HostTimePosition::read(const LV2_Atom& atom) {
    if (!isPosition(atom)) return;
    const double previousSpeed = speed_, previousFrame = frame_;
    bool hasFrame = false, hasBarOrBeat = false;
    forEachObjectProperty(atom, [&](uint32_t key, const LV2_Atom& value) {
        const std::optional<double> number = numberOf(urids_, value);
        if (!number) return;
        if (key == urids_.timeBeatsPerMinute) tempo_ = *number;
        else if (key == urids_.timeBeatsPerBar) beatsPerBar_ = *number;
        else if (key == urids_.timeBeatUnit) beatUnit_ = *number;
        else if (key == urids_.timeBar) bar_ = *number, hasBarOrBeat = true;
        else if (key == urids_.timeBarBeat) barBeat_ = *number, hasBarOrBeat = true;
        else if (key == urids_.timeSpeed) speed_ = *number;
        else if (key == urids_.timeFrame) frame_ = *number, hasFrame = true;
    });
    keepSane();
    if (hasFrame && !hasBarOrBeat) placeAtFrame();
    bar_ = std::clamp(bar_, -kMaxBars, kMaxBars);
    // A new speed, or a position other than where the clock would be, is a change.
    changed_ = changed_ || !known_ || speed_ != previousSpeed || (hasFrame && std::abs(frame_ - previousFrame) > 1.0);
    known_ = true;
}

// Values a host may send that the engine cannot use: no tempo or metre at
// all falls back to the defaults; the rest is held to what the engine's
// counters represent (a tempo of 1e-300 or a bar of 9.2e18 would overflow
// its frame and step arithmetic, a speed of 1e300 the position).
void HostTimePosition::keepSane() {
    if (!(tempo_ > 0.0)) tempo_ = 120.0;
    tempo_ = std::clamp(tempo_, kMinTempo, kMaxTempo);
    if (!(beatsPerBar_ > 0.0)) beatsPerBar_ = 4.0;
    beatsPerBar_ = std::clamp(beatsPerBar_, kMinBeatsPerBar, kMaxBeatsPerBar);
    if (!(beatUnit_ >= 1.0 && beatUnit_ <= 256.0)) beatUnit_ = 4.0;
    speed_ = std::clamp(speed_, -kMaxSpeed, kMaxSpeed);
    frame_ = std::clamp(frame_, -kMaxFrame, kMaxFrame);
    bar_ = std::clamp(bar_, -kMaxBars, kMaxBars);
    if (!(barBeat_ >= 0.0 && barBeat_ < beatsPerBar_)) barBeat_ = 0.0;
}

// A host without bars and beats (JACK's transport without a timebase
// master) gives the frame alone: the bar and beat follow from it at the
// tempo, so that a start past frame 0 and a relocation are where the frame says.
void HostTimePosition::placeAtFrame() {
    if (!(sampleRate_ > 0.0)) return;
    const double beats = frame_ * tempo_ / 60.0 / sampleRate_;
    bar_ = std::floor(beats / beatsPerBar_);
    barBeat_ = std::clamp(beats - bar_ * beatsPerBar_, 0.0, std::nextafter(beatsPerBar_, 0.0));
}

void HostTimePosition::advance(uint32_t frames) {
    if (!known_ || speed_ == 0.0) return;
    frame_ += speed_ * frames;
    barBeat_ += speed_ * frames * tempo_ / 60.0 / sampleRate_;
    const double bars = std::floor(barBeat_ / beatsPerBar_);
    bar_ = std::clamp(bar_ + bars, -kMaxBars, kMaxBars);
    barBeat_ -= bars * beatsPerBar_;
    frame_ = std::clamp(frame_, -kMaxFrame, kMaxFrame);
}

bool HostTimePosition::musicalContext(double* tempo, double* numerator, long* denominator, double* beat,
                                      long* toNextBeat, double* downbeat) const {
    if (!known_) return false;
    const double quarters = quarterBeat();
    if (tempo) *tempo = quarterTempo();
    if (numerator) *numerator = beatsPerBar_;
    if (denominator) *denominator = long(beatUnit_);
    if (beat) *beat = quarters;
    if (toNextBeat) {
        const double framesPerQuarter = sampleRate_ * 60.0 / quarterTempo();
        *toNextBeat = long((std::ceil(quarters) - quarters) * framesPerQuarter);
    }
    if (downbeat) *downbeat = bar_ * beatsPerBar_ * 4.0 / beatUnit_;
    return true;
}

bool HostTimePosition::transportState(uint32_t* flags, double* samplePosition, double* cycleStart,
                                      double* cycleEnd) {
    if (!known_) return false;
    if (flags) *flags = (changed_ ? kTransportChanged : 0u) | (moving() ? kTransportMoving : 0u);
    changed_ = false;
    if (samplePosition) *samplePosition = frame_;
    if (cycleStart) *cycleStart = 0;
    if (cycleEnd) *cycleEnd = 0;
    return true;
}

MusicalContextBlock HostTimePosition::musicalContextBlock() {
    return [this](double* tempo, double* numerator, long* denominator, double* beat, long* toNextBeat,
                  double* downbeat) TONVARO_RT {
        return musicalContext(tempo, numerator, denominator, beat, toNextBeat, downbeat);
    };
}

TransportStateBlock HostTimePosition::transportStateBlock() {
    return [this](uint32_t* flags, double* samplePosition, double* cycleStart, double* cycleEnd) TONVARO_RT {
        return transportState(flags, samplePosition, cycleStart, cycleEnd);
    };
}

}  // namespace tonvaro::lv2
