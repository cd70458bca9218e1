// The playable instruments: each sampled at a few keys and split across the
// keyboard; sustained ones loop over whole periods of their tone.
#include <cmath>

#include "tools/soundbank/Palette.h"

namespace tonvaro::soundbank {

namespace {

double frequencyOf(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

// The loop length closest to a whole number of periods among the first
// hundreds, so that the loop joins without a step.
size_t wholePeriods(double frequency, size_t maxFrames) {
    const double period = kRate / frequency;
    size_t best = size_t(std::lround(period));
    double bestError = 1e9;
    for (int n = 1; n * period <= double(maxFrames); ++n) {
        const double error = std::abs(n * period - std::round(n * period)) / n;
        if (error < bestError) bestError = error, best = size_t(std::lround(n * period));
    }
    return best;
}

// A sustained tone from harmonic amplitudes, with a short attack, looping
// over whole periods at its end.
Split sustained(int root, int low, int high, const std::vector<double>& harmonics, double seconds) {
    const double f = frequencyOf(root);
    Split split{root, low, high, {}};
    split.signal = finish(render(seconds, [&](double t) {
        double sum = 0;
        for (size_t k = 0; k < harmonics.size(); ++k)
            if (f * double(k + 1) < kRate / 2.2) sum += harmonics[k] * std::sin(kTwoPi * f * double(k + 1) * t);
        return sum * std::min(t / 0.01, 1.0);
    }), 0.7, false);
    const size_t loop = wholePeriods(f, split.signal.size() / 2);
    split.loopEnd = split.signal.size() - frames(0.01);
    split.loopStart = split.loopEnd - loop;
    return split;
}

std::vector<double> sawHarmonics(int count, double rolloff) {
    std::vector<double> h;
    for (int k = 1; k <= count; ++k) h.push_back(std::pow(1.0 / k, rolloff));
    return h;
}

std::vector<double> squareHarmonics(int count) {
    std::vector<double> h;
    for (int k = 1; k <= count; ++k) h.push_back(k % 2 ? 1.0 / k : 0.0);
    return h;
}

Split electricPiano(int root, int low, int high) {
    const double f = frequencyOf(root);
    return {root, low, high, finish(render(1.0, [&](double t) {
        const double bark = fm(t, f, 14.0, 0.6 * decay(t, 0.02));
        return (fm(t, f, 1.0, 1.6 * decay(t, 0.5)) + 0.3 * bark) * attackDecay(t, 0.002, 0.55);
    }))};
}

Split bell(int root, int low, int high) {
    const double f = frequencyOf(root);
    return {root, low, high, finish(render(1.1, [&](double t) {
        return fm(t, f, 3.5, 4 * decay(t, 0.4)) * attackDecay(t, 0.001, 0.6);
    }))};
}

Split guitar(int root, int low, int high) {
    return {root, low, high, finish(pluck(frequencyOf(root), 1.0, 0.15, uint32_t(root)))};
}

// Keys sampled and the splits around them.
struct Keys {
    int root, low, high;
};
constexpr Keys kSplits[] = {{36, 0, 43}, {52, 44, 59}, {67, 60, 75}, {84, 76, 127}};

template <typename Make>
PlayableInstrument instrument(std::string name, Make make) {
    PlayableInstrument result{std::move(name), {}};
    for (const Keys& k : kSplits) result.splits.push_back(make(k.root, k.low, k.high));
    return result;
}

// Sustained samples end at their loop; the few frames after it only fade.
Split looped(Split split) {
    split.signal.resize(split.loopEnd + frames(0.002));
    return split;
}

}  // namespace

std::vector<PlayableInstrument> playableInstruments() {
    auto sustainedWith = [](std::vector<double> harmonics, double seconds) {
        return [=](int root, int low, int high) { return looped(sustained(root, low, high, harmonics, seconds)); };
    };
    return {
        instrument("Electric Piano", electricPiano),
        instrument("Pluck Guitar", guitar),
        instrument("Bell", bell),
        instrument("Organ", sustainedWith({1, 0.8, 0.6, 0.3, 0, 0.4, 0, 0.25}, 0.35)),
        instrument("Saw Lead", sustainedWith(sawHarmonics(60, 1.0), 0.35)),
        instrument("Square Lead", sustainedWith(squareHarmonics(40), 0.35)),
        instrument("Soft Pad", sustainedWith(sawHarmonics(24, 1.8), 0.5)),
        instrument("Sub Bass", sustainedWith({1, 0.15, 0.05}, 0.35)),
    };
}

}  // namespace tonvaro::soundbank
