// The single-sample groups: drums, percussion, effects, basses and stabs.
#include "tools/soundbank/Palette.h"

namespace tonvaro::soundbank {

namespace {

// Kick: a sine falling from `from` to `to`, a click on the attack, a body
// that decays over `body` seconds, optionally driven.
Signal kick(double from, double to, double tau, double body, double click, double drive, uint32_t seed) {
    // Sweep, Noise and Filter carry state from one sample to the next, so the lambda must step
    // each of them exactly once per sample, in time order, as render does.
    Sweep tone(from, to, tau);
    Noise noise(seed);
    Filter clickTone(3000, 0.8);
    // The length is 3.5 time constants, where the body is down to about 3 percent, but at most 1.2
    // s: a body of 0.16 gives 0.56 s, while 0.45 would give 1.575 s and is cut to 1.2 s. The fade
    // in finish hides the cut.
    Signal s = render(std::min(body * 3.5, 1.2), [&](double t) {
        const double hit = click * clickTone.band(noise.next()) * decay(t, 0.004);
        return tone.next(t) * attackDecay(t, 0.001, body) + hit;
    });
    // Saturation comes first because its curve depends on the level it is given; finish then
    // brings the peak to 0.89 whatever the drive did. A drive of 1 or less leaves the wave
    // unshaped.
    return finish(drive > 1 ? saturate(s, drive) : s);
}

// Snare: two tuned membranes and band-passed noise.
Signal snare(double pitch, double toneDecay, double noiseDecay, double noiseCutoff, double noiseLevel, uint32_t seed) {
    // The second membrane starts one radian into its cycle, so the two do not begin in step. For a
    // pitch of 180 they fall from 288 to 180 Hz and from 468 to about 265 Hz.
    Sweep a(pitch * 1.6, pitch, 0.01), b(pitch * 2.6, pitch * 1.47, 0.01, 1.0);
    Noise noise(seed);
    Filter bright(noiseCutoff, 0.6), lowCut(500, 0.7);
    return finish(render(noiseDecay * 4.5 + 0.05, [&](double t) {
        const double body = (a.next(t) + 0.6 * b.next(t)) * decay(t, toneDecay);
        // One noise value feeds both filters. Calling next() twice would subtract unrelated noise,
        // and the lows would no longer cancel in the difference below.
        const double n = noise.next();
        const double hiss = bright.low(n) - lowCut.low(n);
        // Only the ratio between the two weights matters, since finish rescales the sum.
        return 0.7 * body + noiseLevel * hiss * attackDecay(t, 0.0015, noiseDecay);
    }));
}

// Clap: a few quick bursts of band-passed noise, then a tail.
Signal clap(double spread, double tail, double centre, int bursts, uint32_t seed) {
    Noise noise(seed);
    Filter band(centre, 2.5);
    // The time for the bursts is added to four tail constants: 4 bursts of 0.011 s with a tail of
    // 0.12 s give 0.524 s.
    return finish(render(tail * 4 + spread * bursts, [&](double t) {
        double env = 0;
        for (int k = 0; k < bursts; ++k) {
            // With a spread of 0.011 the bursts start at 0, 11, 22 and 33 ms. The first three
            // decay with a constant of 3.85 ms and the last one with the full tail.
            const double at = t - k * spread;
            // A burst that has not begun is skipped, because decay of a negative time is greater
            // than 1. Taking the maximum rather than the sum lets each burst restart at exactly 1
            // without piling up on the one before.
            if (at >= 0) env = std::max(env, decay(at, k + 1 == bursts ? tail : spread * 0.35));
        }
        return band.band(noise.next()) * env;
    }));
}

// Hat: the metallic cluster (or noise) high-passed, decaying.
Signal hat(double base, double decaySeconds, double noiseShare, double cutoff, uint32_t seed) {
    Metal metal(base);
    Noise noise(seed);
    // The filters run in series and each keeps its own state, so the two equal high-passes cannot
    // be replaced by one object used twice.
    Filter hp1(cutoff, 0.7), hp2(cutoff, 0.7), band(cutoff * 1.4, 1.2);
    return finish(render(decaySeconds * 4.5, [&](double t) {
        // noiseShare is a crossfade from 0 (metal alone) to 1 (noise alone); the Noise Hat uses
        // 0.9.
        const double x = (1 - noiseShare) * metal.next() + noiseShare * noise.next();
        return band.band(hp2.high(hp1.high(x))) * attackDecay(t, 0.0008, decaySeconds);
    }));
}

// Tom: a sine falling from 1.8 times the pitch, so a 90 Hz tom starts at 162 Hz, with a little
// low-passed noise for the first hundredths of a second as the stroke.
Signal tom(double pitch, double decaySeconds, uint32_t seed) {
    Sweep tone(pitch * 1.8, pitch, 0.03);
    Noise noise(seed);
    Filter thump(1200, 0.7);
    return finish(render(decaySeconds * 3.5, [&](double t) {
        return tone.next(t) * decay(t, decaySeconds) + 0.15 * thump.low(noise.next()) * decay(t, 0.01);
    }));
}

// Short pitched knock: rims, blocks, claves.
Signal knock(double pitch, double ratio, double decaySeconds, double noise, uint32_t seed) {
    // The parameter noise is a level, so the generator has the short name here.
    Noise n(seed);
    Filter band(pitch * 2, 3);
    return finish(render(decaySeconds * 7, [&](double t) {
        // The pitch is fixed, so the phase comes straight from t and needs no stored state. The
        // second partial lies at pitch times ratio: 1700 Hz and 0.53 put it at 901 Hz, below the
        // main one.
        const double body = std::sin(kTwoPi * pitch * t) + 0.5 * std::sin(kTwoPi * pitch * ratio * t);
        return body * decay(t, decaySeconds) + noise * band.band(n.next()) * decay(t, 0.003);
    }));
}

Signal cymbal(double base, double decaySeconds, double noiseShare, double cutoff, double bell, uint32_t seed) {
    Metal metal(base), metal2(base * 1.37);
    Noise noise(seed);
    Filter hp(cutoff, 0.7), hp2(cutoff, 0.7);
    return finish(render(std::min(decaySeconds * 3, 1.6), [&](double t) {
        const double x = (1 - noiseShare) * (metal.next() + metal2.next()) * 0.5 + noiseShare * noise.next();
        // The bell is an FM tone added after the high-passes, so they do not thin it. It loses its
        // overtones as the index falls from 2, and fades sooner than the wash; a bell of 0 removes
        // it.
        const double ring = bell * fm(t, base * 3.1, 1.41, 2 * decay(t, 0.3)) * decay(t, decaySeconds * 0.6);
        return hp2.high(hp.high(x)) * attackDecay(t, 0.001, decaySeconds) + ring;
    }));
}

// Cowbell: two square waves at a and b Hz, summed and band-passed around twice the lower one. The
// phases are kept in 0..1, and the first half of each cycle is the positive half.
Signal cowbell(double a, double b, double decaySeconds) {
    double pa = 0, pb = 0;
    Filter band(a * 2, 1.5);
    return finish(render(decaySeconds * 6, [&](double t) {
        pa = std::fmod(pa + a / kRate, 1.0), pb = std::fmod(pb + b / kRate, 1.0);
        const double x = (pa < 0.5 ? 1 : -1) + (pb < 0.5 ? 1 : -1);
        return band.band(x) * (t < 0.02 ? decay(t, 0.02) * 0.5 + 0.5 : 0.5 * decay(t - 0.02, decaySeconds));
    }));
}

// Conga: a sine that settles from 1.25 times the pitch within a few hundredths of a second. slap
// sets the level of an FM overtone that shares the same decay; no noise is used, so there is no
// seed.
Signal conga(double pitch, double decaySeconds, double slap) {
    Sweep tone(pitch * 1.25, pitch, 0.008);
    return finish(render(decaySeconds * 4, [&](double t) {
        return (tone.next(t) + slap * fm(t, pitch * 2.3, 1.5, 1.2)) * decay(t, decaySeconds);
    }));
}

// Shakers and tambourines: noise in grains.
Signal shaker(double cutoff, double length, double jingle, uint32_t seed) {
    Noise noise(seed);
    Filter hp(cutoff, 0.8), hp2(cutoff, 0.8);
    Metal metal(2400);
    return finish(render(length, [&](double t) {
        // Squared below, this half sine is a smooth hump with no sharp attack: 0 at the start, 0.5
        // at a quarter of the length, 1 in the middle and 0 again at the end.
        const double env = std::sin(std::numbers::pi * std::min(t / length, 1.0));
        // The jingle fades from the start of the sound, not from the middle of the hump; a level
        // of 0 leaves plain noise.
        const double x = hp2.high(hp.high(noise.next())) + jingle * metal.next() * decay(t, 0.06);
        return x * env * env;
    }));
}

Signal zap(double from, double to, double seconds, double index) {
    Sweep carrier(from, to, seconds / 4);
    return finish(render(seconds, [&](double t) {
        // The carrier's sine value serves as the angle of a second sine, which acts as a wave
        // shaper. With index 2 the angle first swings to 3 radians, past the crest at pi/2, so the
        // wave folds and sounds harsh; it smooths out as the swing shrinks towards 1.
        return std::sin(carrier.next(t) * (1 + index * decay(t, seconds / 3))) * decay(t, seconds / 2.5);
    }));
}

// Filtered noise moving from one cutoff to another.
Signal sweepNoise(double from, double to, double seconds, uint32_t seed) {
    Noise noise(seed);
    Filter band(from, 3);
    return finish(render(seconds, [&](double t) {
        const double x = t / seconds;
        // The centre moves by equal ratios in equal times, so from and to must both be above zero.
        // From 300 to 9000 the halfway point is about 1643 Hz. Retuning keeps the filter's state,
        // so the sound runs on without a break.
        band.tune(from * std::pow(to / from, x), 3);
        // A rising sweep swells to full level at its very end, where the fade in finish closes it;
        // a falling one starts loud and dies away.
        const double env = from < to ? x * x : (1 - x) * (1 - x);
        return band.band(noise.next()) * env;
    }));
}

Signal blip(double pitch, double seconds) {
    return finish(render(seconds, [&](double t) { return fm(t, pitch, 2.0, 1.5) * decay(t, seconds / 4); }));
}

Signal glitch(uint32_t seed) {
    Noise noise(seed);
    double held = 0;
    return finish(render(0.25, [&](double t) {
        // A new noise value is taken about every 220 samples, or 5 ms, starting with the first
        // sample. Only its sign is used, so the 180 Hz sine flips polarity at random.
        if (size_t(t * kRate) % 220 == 0) held = noise.next();
        return (held > 0 ? 1.0 : -1.0) * std::sin(kTwoPi * 180 * t) * decay(t, 0.08);
    }));
}

// Basses, tuned to C (root key 60 plays them as recorded): C2 = 65.41 Hz.
constexpr double kC1 = 32.703, kC2 = 65.406;

// A drive of 4 lifts a half-level input to about 0.96, against about 0.70 for 1.5, so a higher
// drive holds the note up longer as well as adding overtones.
Signal bass808(double seconds, double drive) {
    Sweep tone(kC2 * 2.5, kC2, 0.02);
    return finish(saturate(render(seconds, [&](double t) { return tone.next(t) * attackDecay(t, 0.002, seconds / 3); }), drive));
}

Signal acidBass() {
    double phase = 0;
    Filter filter(200, 6);
    return finish(saturate(render(0.5, [&](double t) {
        phase = std::fmod(phase + kC2 / kRate, 1.0);
        // This replaces the constructor's tuning before the first sample is filtered. The cutoff
        // falls from 2780 Hz towards 180 Hz and passes about 1136 Hz after 90 ms.
        filter.tune(180 + 2600 * decay(t, 0.09), 6);
        return filter.low(saw(phase, 40)) * attackDecay(t, 0.003, 0.25);
    }), 2.0));
}

Signal fmBass() {
    // The index falls much faster than the level, so the note starts bright and ends close to a
    // plain sine.
    return finish(render(0.7, [&](double t) { return fm(t, kC2, 1.0, 3.0 * decay(t, 0.12)) * decay(t, 0.3); }));
}

Signal reese() {
    double a = 0, b = 0;
    Filter filter(700, 0.9);
    return finish(render(1.0, [&](double t) {
        // The saws run at about 65.08 and 65.80 Hz, so their fundamentals drift apart by 0.72
        // cycles a second and their tenth partials by 7.2, which gives the slow churning.
        a = std::fmod(a + kC2 * 0.995 / kRate, 1.0), b = std::fmod(b + kC2 * 1.006 / kRate, 1.0);
        return filter.low(saw(a, 30) + saw(b, 30)) * attackDecay(t, 0.01, 0.6);
    }));
}

// A minor-seventh chord of saws through a closing filter.
Signal stab(const std::vector<double>& notes, double cutoff, double seconds) {
    // One phase per note, kept across samples. An empty chord renders silence, which finish leaves
    // silent.
    std::vector<double> phases(notes.size());
    Filter filter(cutoff, 1.2);
    return finish(render(seconds, [&](double t) {
        double sum = 0;
        for (size_t k = 0; k < notes.size(); ++k) {
            phases[k] = std::fmod(phases[k] + notes[k] / kRate, 1.0);
            // Twenty-four partials of the highest note in use, 493.88 Hz, reach about 11.9 kHz,
            // well below half the sample rate.
            sum += saw(phases[k], 24);
        }
        // The cutoff falls from 1.3 to 0.3 times the given value: 5000 starts at 6500 Hz and
        // closes towards 1500 Hz.
        filter.tune(cutoff * (0.3 + decay(t, 0.08)), 1.2);
        return filter.low(sum) * attackDecay(t, 0.003, seconds / 4);
    }));
}

Signal organStab() {
    return finish(render(0.6, [&](double t) {
        const double f = 261.63;
        const double tone = std::sin(kTwoPi * f * t) + 0.7 * std::sin(kTwoPi * 2 * f * t) +
                            0.5 * std::sin(kTwoPi * 3 * f * t) + 0.3 * std::sin(kTwoPi * 4 * f * t);
        return tone * attackDecay(t, 0.004, 0.2);
    }));
}

}  // namespace

// The order is part of the bank's layout: a group's position becomes its preset number and a
// sound's position its key, so Fat Snare is preset 1, key 3. Insert or reorder entries only if
// those numbers may change. The last argument of the noise-based sounds is a fixed seed, which
// keeps them repeatable.
std::vector<Group> drumGroups() {
    return {
        {"Kicks",
         {{"Boom Kick", kick(170, 46, 0.035, 0.45, 0.3, 1, 11)},
          {"Punch Kick", kick(260, 55, 0.018, 0.16, 0.6, 1.6, 12)},
          {"Tight Kick", kick(300, 62, 0.012, 0.09, 0.8, 1.3, 13)},
          {"Drive Kick", kick(220, 50, 0.02, 0.22, 0.5, 4.0, 14)},
          {"Sub Kick", kick(110, 40, 0.05, 0.6, 0.1, 1, 15)},
          {"Click Kick", kick(400, 70, 0.008, 0.07, 1.2, 1.2, 16)},
          {"Deep Kick", kick(150, 42, 0.04, 0.35, 0.35, 1.8, 17)},
          {"Lofi Kick", kick(200, 58, 0.02, 0.14, 0.4, 6.0, 18)}}},
        {"Snares",
         {{"Classic Snare", snare(180, 0.06, 0.13, 7000, 0.8, 21)},
          {"Bright Snare", snare(220, 0.05, 0.11, 11000, 1.0, 22)},
          {"Tight Snare", snare(250, 0.03, 0.06, 9000, 0.9, 23)},
          {"Fat Snare", snare(150, 0.09, 0.2, 5500, 0.9, 24)},
          {"Noise Snare", snare(200, 0.02, 0.16, 12000, 1.4, 25)},
          {"Low Snare", snare(120, 0.1, 0.12, 4000, 0.7, 26)}}},
        {"Claps",
         {{"Clap", clap(0.011, 0.12, 1200, 4, 31)},
          {"Tight Clap", clap(0.008, 0.06, 1600, 3, 32)},
          {"Big Clap", clap(0.014, 0.3, 1000, 5, 33)},
          {"Snap", clap(0.004, 0.04, 2600, 2, 34)}}},
        {"Closed Hats",
         {{"Closed Hat", hat(320, 0.03, 0.2, 7000, 41)},
          {"Metal Hat", hat(410, 0.04, 0.05, 8000, 42)},
          {"Noise Hat", hat(300, 0.025, 0.9, 9000, 43)},
          {"Tick Hat", hat(520, 0.012, 0.4, 10000, 44)}}},
        {"Open Hats",
         {{"Open Hat", hat(320, 0.22, 0.2, 7000, 51)},
          {"Noise Open Hat", hat(300, 0.3, 0.9, 8000, 52)},
          {"Half Open Hat", hat(380, 0.1, 0.3, 7500, 53)}}},
        {"Toms",
         {{"Low Tom", tom(90, 0.3, 61)},
          {"Mid Tom", tom(130, 0.25, 62)},
          {"High Tom", tom(180, 0.2, 63)},
          {"Floor Tom", tom(70, 0.4, 64)},
          {"Synth Tom", tom(150, 0.35, 65)}}},
        {"Rims",
         {{"Rimshot", knock(1700, 0.53, 0.012, 0.6, 71)},
          {"Side Stick", knock(900, 1.7, 0.02, 0.4, 72)},
          {"Wood Block", knock(1050, 2.8, 0.04, 0.2, 73)}}},
        {"Cymbals",
         {{"Crash", cymbal(340, 0.6, 0.45, 5000, 0.0, 81)},
          {"Ride", cymbal(420, 0.5, 0.15, 6000, 0.25, 82)},
          {"Ride Bell", cymbal(520, 0.35, 0.05, 3000, 0.8, 83)},
          {"Trash Cymbal", saturate(cymbal(290, 0.4, 0.6, 4000, 0.0, 84), 3.0)}}},
        {"Percussion",
         {{"Cowbell", cowbell(587, 845, 0.09)},
          {"High Conga", conga(330, 0.14, 0.2)},
          {"Low Conga", conga(220, 0.18, 0.15)},
          {"Bongo", conga(420, 0.09, 0.3)},
          {"Clave", knock(2500, 1.0, 0.03, 0.0, 91)},
          {"Shaker", shaker(6000, 0.12, 0.0, 92)},
          {"Tambourine", shaker(5000, 0.25, 0.6, 93)},
          {"Maracas", shaker(8000, 0.06, 0.0, 94)}}},
        {"Effects",
         {{"Zap", zap(3000, 80, 0.25, 0.5)},
          {"Laser", zap(1800, 300, 0.4, 2.0)},
          {"Riser", sweepNoise(300, 9000, 1.0, 101)},
          {"Downlifter", sweepNoise(8000, 200, 0.9, 102)},
          {"Blip", blip(1200, 0.12)},
          {"Glitch", glitch(103)}}},
        {"Basses",
         {{"808 Bass", bass808(1.2, 1.5)},
          {"Dirty 808", bass808(0.9, 4.0)},
          {"Acid Bass", acidBass()},
          {"FM Bass", fmBass()},
          {"Reese Bass", reese()},
          {"Pluck Bass", finish(pluck(kC1 * 2, 0.8, 0.3, 111))}}},
        {"Stabs",
         {{"Minor Stab", stab({261.63, 311.13, 392.0, 466.16}, 5000, 0.5)},
          {"Major Stab", stab({261.63, 329.63, 392.0, 493.88}, 4000, 0.5)},
          {"Organ Stab", organStab()}}},
    };
}

}  // namespace tonvaro::soundbank
