#include <algorithm>
#include <cmath>

#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/render/StepCounting.h"
#include "engine/render/StepGrid.h"

namespace tonvaro {

// The sequencer's note side: which steps start in the coming stretch, whether
// their conditions let them play, and how a step becomes notes (velocity,
// length, rolls) for the voices and the host's MIDI output.

namespace {

constexpr int32_t kGrooveRows = int32_t(std::size(QBDSP::grooves_t));
constexpr int32_t kGrooveColumns = int32_t(std::size(QBDSP::grooves_t[0]));
// Notes end at most this many frames after their start (far beyond 128
// steps at any tempo), so frame arithmetic stays inside int32.
constexpr double kMaxNoteFrames = double(1 << 28);
constexpr double kMaxStepLength = kStepsPerPart;
constexpr double kMidiOffAt = 0.98;  // MIDI note-offs leave a gap before the next note

bool isPart(int32_t part) { return part >= 0 && part < kParts; }

// Timing deviation of the step at a note index from the part's groove, in steps.
float grooveTiming(const one_part_param& part, int32_t noteIndex) {
    const int32_t row = std::clamp(part.grooveType, 0, kGrooveRows - 1);
    return QBDSP::grooves_t[row][noteIndex & (kGrooveColumns - 1)] * part.grooveAmount_time;
}

float grooveVelocity(const one_part_param& part, int32_t noteIndex) {
    const int32_t row = std::clamp(part.grooveType, 0, kGrooveRows - 1);
    return QBDSP::grooves_v[row][noteIndex & (kGrooveColumns - 1)];
}

// A stored length, held to the pattern's 128 steps (stored data is outside input).
double stepLength(const one_note& step) {
    return std::isfinite(step.len) ? std::clamp(step.len, 0.0, kMaxStepLength) : 0.0;
}

bool shiftHeld(const QBDSP& engine) { return engine.panelShiftHeld; }

// "N:M": plays on pass N-1 of every M passes. A period of 0 counts as 1, so a
// malformed condition never divides by zero.
bool nOfMPlays(int32_t cond, int32_t pass) {
    const int32_t n = cond & 15;
    const int32_t m = std::max((cond >> 4) & 15, 1);
    return ((pass % m) + m) % m + 1 == n;
}

// Whether a step condition lets the step play on this pass. The kinds that
// decide by themselves record their outcome in the part's `condition`, which
// "Prev" (this part) and "NPar" (the part before) read.
bool conditionPlays(QBDSP& engine, one_part_param& part, int32_t partIndex, int32_t cond, int32_t pass) {
    if (cond <= 0) return true;
    auto record = [&part](bool plays) {
        part.condition = plays ? 1 : 0;
        return plays;
    };
    if (cond < 256) return record(int32_t(engine.random.uniform(100)) >= cond);  // plays 100 - cond %
    const int32_t neighbourCondition = engine.partRecord((partIndex - 1) & 15).condition;
    switch (cond >> 8) {
        case 1: return part.condition != 0;       // "Prev"
        case 2: return part.condition == 0;       // "!Prev"
        case 3: return neighbourCondition != 0;   // "NPar"
        case 4: return neighbourCondition == 0;   // "!NPar"
        case 5: return record(pass == 0);         // "1st"
        case 6: return record(pass != 0);         // "!1st"
        case 7: return record(shiftHeld(engine));   // "Fill"
        case 8: return record(!shiftHeld(engine));  // "!Fill"
        case 9: return record(nOfMPlays(cond, pass));
        case 10: return record(!nOfMPlays(cond, pass));
        default: return true;
    }
}

// A velocity term as an integer, truncated; amounts from stored patterns
// may be far out of range, so it is held to ±1000 first.
int32_t velocityTerm(double x) { return std::isfinite(x) ? int32_t(std::clamp(x, -1000.0, 1000.0)) : 0; }

// Velocity of a step: its own, shaped by the groove, plus a random amount.
int32_t stepVelocity(const one_part_param& part, const one_note& step, int32_t noteIndex, Random& random) {
    const int32_t stored = std::clamp(step.vel, 0, 127);
    const float grooveFactor = (grooveVelocity(part, noteIndex) - 1.0f) * part.grooveAmount_vel + 1.0f;
    const double r = double(random.random31()) / double(1 << 30) - 1.0;  // -1 .. 1
    const int32_t v = velocityTerm(grooveFactor * float(stored)) + velocityTerm(double(part.random_vel) * r * 100.0);
    return std::clamp(v, 0, 127);
}

// How a step's note length is played: one hit, or a roll of 2 to 4 evenly
// spaced hits with an optional rising or falling velocity ramp.
struct Hits {
    int32_t count = 1;
    int32_t spacing = 0;  // frames from one hit to the next
    int32_t length = 0;   // frames each hit lasts
    int32_t firstVelocity = 0;
    int32_t velocityStep = 0;
};

Hits hitsOf(int32_t stroke, int32_t length, int32_t velocity) {
    if (stroke < 1) return {1, 0, length, velocity, 0};
    const int32_t extraHits = stroke & 3;
    Hits hits;
    hits.count = extraHits + 1;
    hits.spacing = length / hits.count;
    hits.length = hits.spacing - 1;
    hits.firstVelocity = velocity;
    const float depth = 0.12f + 0.25f * float((stroke >> 4) & 3);
    const auto quiet = int32_t(depth * float(velocity));
    // The ramp spreads over the hits after the first; a single hit has no
    // step (and nothing to divide by).
    switch ((stroke >> 2) & 3) {
        case 1:  // rising
            hits.firstVelocity = quiet;
            if (extraHits > 0) hits.velocityStep = (velocity - quiet) / extraHits;
            break;
        case 2:  // falling
            if (extraHits > 0) hits.velocityStep = (quiet - velocity) / extraHits;
            break;
        default:
            break;
    }
    return hits;
}

// The steps whose start may fall in a stretch of `increment` steps from the
// cursor: a start lies at most one step either side of its own step (swing,
// groove and shifts are held to that), so the window runs from the step
// before the cursor's to one past the stretch's end. A stretch longer than a
// step (fast tempos, 8 steps per beat) widens it, so no step is skipped.
struct StepWindow {
    int32_t base;  // the cursor's step
    int32_t first, last;
};

StepWindow stepWindow(double cursor, double increment) {
    const auto base = int32_t(cursor);  // toward zero
    const double span = std::isfinite(increment) ? std::clamp(increment, 0.0, double(kStepsPerPart)) : 0.0;
    return {base, base - 1, base + 1 + std::max(1, int32_t(std::ceil(span)))};
}

int32_t reverseFlags(int32_t stroke) {
    if (stroke == -1) return 0x100;  // reversed from the middle of the region
    if (stroke == -2) return 0x200;  // reversed
    return 0;
}

}  // namespace

void QBDSP::scanSteps() {
    if (!isTransportRunning(playMode) || !positiveBeat) return;
    const uint32_t soloed = solo;
    const int32_t patternLength = patternLengthOf(patternParams);
    // The clock's step count decides which steps swing.
    const int64_t clockStep = stepcounting::truncated(timelineBeatCursor * double(patternParams.stepsPerBeat));

    for (int32_t p = 0; p < kParts; ++p) {
        one_part_param& part = partRecord(p);
        const bool audible = soloed != 0 ? (soloed >> p & 1u) != 0 : part.muted == 0;
        if (!audible) continue;

        const double cursor = part.cursor;
        const StepWindow window = stepWindow(cursor, kCursorIncrementSteps);
        for (int32_t s = window.first; s <= window.last; ++s) {
            // Before the pattern's start nothing lies behind the cursor; later,
            // a step behind it belongs to the previous page.
            if (s < 0 && timelineBeatCursor <= 0) continue;
            const int32_t noteIndex = noteIndexOf(s, part.cursor_page, part.lastStep, patternLength);
            const one_note& step = part.notes[noteIndex];
            if (!step.on || stepIsBusy(step)) continue;

            float groove = grooveTiming(part, noteIndex);
            if (((clockStep + s - window.base) & 1) != 0) groove += patternParams.swing * 0.8f;
            const float shift = std::clamp(groove + float(step.shift) + part.timeShift, -1.0f, 1.0f);
            const double startsIn = double(s) + double(shift) - cursor;
            if (!(startsIn >= 0 && startsIn < kCursorIncrementSteps)) continue;

            // A step beyond the pattern's end belongs to the next pass.
            int32_t pass = patternParams.pass;
            if (master_step_counter + startsIn + 1.0 / 256 >= double(patternParams.stepsPerBar) &&
                master_page_counter + 1 >= uint64_t(patternLength) && timelineBeatCursor > 0)
                ++pass;
            if (!conditionPlays(*this, part, p, step.cond, pass)) continue;

            // The note ends on the grid of the step where it ends, not shifted
            // by that step's groove.
            const int32_t endIndex = std::max(noteIndex + int32_t(std::lround(stepLength(step))), noteIndex + 1);
            const float lengthCorrection = groove - grooveTiming(part, endIndex);
            triggerStep(part, noteIndex, int32_t(std::max(0.0, startsIn * kTIME - spanLeadFrames)), 0,
                        lengthCorrection);
        }
    }
}

void QBDSP::triggerStep(one_part_param& part, int32_t noteIndex, int32_t frameOffset, int32_t slot,
                        float lengthCorrection) {
    if (noteIndex < 0 || noteIndex >= kStepsPerPart || slot < 0 || slot > 4) return;
    const int32_t partNumber = part.partNumber;
    if (!isPart(partNumber)) return;
    const one_note& step = part.notes[noteIndex];

    const double len = stepLength(step);
    const double steps = std::min(len, std::max(len, 1.0) - double(lengthCorrection));
    const double frames = kTIME * steps * double(part.noteLength);
    if (!(frames >= 1)) return;
    const auto length = int32_t(std::min(frames, kMaxNoteFrames));

    const Hits hits = hitsOf(step.stroke, length, stepVelocity(part, step, noteIndex, random));
    // A hit shorter than a frame would end before it starts.
    if (hits.length < 1) return;
    const int32_t flags = reverseFlags(step.stroke);
    const int32_t slice = step.slice >= 0 && step.slice <= 16 ? step.slice : 0;

    auto play = [&](int32_t note, int32_t velocity, int32_t at) {
        const int32_t key = note | slice << 8;
        internalNoteON(key, velocity + flags, at, partNumber);
        internalNoteOFF(key, velocity, at + hits.length, partNumber);
        playedNoteOut(true, note, velocity, partNumber, at);
        playedNoteOut(false, note, velocity, partNumber, double(at) + kMidiOffAt * hits.length);
    };

    int32_t velocity = hits.firstVelocity;
    int32_t at = std::max(frameOffset, 0);
    for (int32_t hit = 0; hit < hits.count; ++hit, at += hits.spacing, velocity += hits.velocityStep) {
        if (slot > 0) {
            if (step.midinote[slot - 1] >= 0) play(step.midinote[slot - 1], velocity, at);
            // A preview of one slot plays the first hit only.
            if (step.stroke != 0) return;
            continue;
        }
        for (const int8_t note : step.midinote) {
            if (note < 0) continue;
            play(note, velocity, at);
            if (step.stroke != 0) break;  // a roll plays one note
        }
    }
}

}  // namespace tonvaro
