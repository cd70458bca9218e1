#include <algorithm>
#include <cmath>

#include "engine/core/NoteSources.h"
#include "engine/core/PlayMode.h"
#include "engine/render/QBARP.h"

namespace tonvaro {

// The arpeggiator's scheduler: once per stretch it finds the pattern steps
// whose start falls inside the stretch and plays them, each note's end
// scheduled with its start. Positions are in arpeggio steps of `divider`
// sequencer steps; step s starts s × divider sequencer steps after the
// pattern's start.

namespace {

constexpr int32_t kChordNotes = 4;
constexpr float kFrameLimit = 1073741824.0f;  // 2^30: far beyond any stretch, and sums stay in range

// Frame counts are formed in single precision and held within ±2^30, so
// that an extreme step length or gate factor cannot overflow an offset.
int32_t heldFrames(float frames) {
    if (!(std::abs(frames) < kFrameLimit)) return frames < 0 ? -int32_t(kFrameLimit) : int32_t(kFrameLimit);
    return int32_t(frames);
}

// Nearest frame, halves away from zero.
int32_t roundedFrames(double frames) { return heldFrames(std::round(float(frames))); }

// The fraction above the integer below: the phase within a step, in 0..1
// also before zero.
double phaseOf(double position) { return position - std::floor(position); }

}  // namespace

void QBARP::callback(int32_t frames) {
    takeRequests();
    if (!running) return;
    const bool firstStepPlayed = synced ? false : alignWithTimeline();
    playDueSteps(frames, firstStepPlayed);
    advance();
}

// While the transport runs the position takes the clock's phase within an
// arpeggio step, and the next step boundary becomes the pattern's step 0.
// At the first alignment after play, a start in the first half of a step
// plays step 0 at once instead. Returns whether it did.
bool QBARP::alignWithTimeline() {
    synced = true;
    if ((engine->playMode & kPlaying) == 0) return false;
    const double steps = engine->timelineBeatCursorLocal * double(engine->patternParams.stepsPerBeat);
    // The phase below the integer, so that a start in the pre-roll (just
    // before zero) places step 0 on the downbeat.
    stepPosition = phaseOf(steps / double(divider));
    bool played = false;
    if (!firstStepDone) {
        const int32_t gate = stepGates[0];
        if (stepPosition < 0.5 && gate >= 1) {
            playStep(gate, 0, false);
            played = true;
        }
        firstStepDone = true;
    }
    if (!played) stepPosition -= 1;
    return played;
}

// Plays the (at most two) steps starting in this stretch: the one at or
// before the position and the next. Swing delays every second step of the
// clock when an arpeggio step is at most a sequencer step long.
void QBARP::playDueSteps(int32_t frames, bool firstStepPlayed) {
    const double stepFrames = engine->kTIME;
    const double length = divider;
    const bool playing = (engine->playMode & kPlaying) != 0;
    const float swing = playing && length <= 1 ? std::clamp(engine->patternParams.swing * 0.8f, -1.0f, 1.0f) : 0.0f;
    const auto clockStep =
        int64_t(engine->timelineBeatCursorLocal * double(engine->patternParams.stepsPerBeat));
    const int32_t start = roundedFrames(stepPosition * stepFrames * length);
    const auto firstStep = int32_t(stepPosition);
    const int32_t count = stepCount;

    for (int32_t k = 0; k < 2; ++k) {
        const int32_t step = firstStep + k;
        // Steps before the pattern's start, and the step the alignment just played.
        if (step < 0 || (k == 0 && firstStepPlayed)) continue;
        const int32_t gate = stepGates[step % count];
        if (gate <= 0) continue;  // a rest
        const double shift = ((clockStep + k) & 1) != 0 ? double(swing) : 0.0;
        const int32_t frame = roundedFrames(stepFrames * (double(step) * length + shift)) - start;
        if (frame >= 0 && frame < frames) playStep(gate, frame, true);
    }
}

// Moves the position by the stretch. At the pattern's end the phase is
// taken again from the clock, so that the arpeggio stays on the sequencer's
// grid.
void QBARP::advance() {
    const double length = divider;
    const double increment = engine->kCursorIncrementSteps;
    stepPosition += increment / length;
    const auto count = double(int32_t(stepCount));
    if (stepPosition < count) return;
    stepPosition = std::fmod(stepPosition, count);
    const double clockPhase = phaseOf(engine->timelineBeatCursor * double(engine->patternParams.stepsPerBeat));
    const double end = increment + clockPhase;
    if (end > 0.5) stepPosition = std::floor(stepPosition) + phaseOf(phaseOf(end) / length);
}

// A step's gate counts tenths of an arpeggio step, scaled by 1.25 × gateScale.
// Chords sound the first four active notes; `transposeChord` moves them by
// the octave, which then advances (not for the step played at alignment).
void QBARP::playStep(int32_t gate, int32_t frame, bool transposeChord) {
    const float gateFactor = std::max(1.25f * gateScale, 0.01f);
    const int32_t length =
        heldFrames(std::trunc(float(double(gate) * 0.1 * engine->kTIME * double(gateFactor) * double(divider))));
    const int32_t velocity = engine->partRecord(partIndex).velocity;
    if (noteOrder != kChord) {
        playNote(getNextNote(), frame, length, velocity);
        return;
    }
    const int32_t octave = transposeChord ? kOctave * octaveIndex : 0;
    for (int32_t i = 0; i < kChordNotes; ++i)
        if (activeNotes[i] >= 0) playNote(activeNotes[i] + octave, frame, length, velocity);
    if (transposeChord) nextOctave();
}

// Notes the octaves carry past the MIDI range are rests: played, they would
// wrap around to a low note.
void QBARP::playNote(int32_t note, int32_t frame, int32_t length, int32_t velocity) {
    if (note < 0 || note > kHighestNote) return;
    const int32_t part = partIndex;
    engine->midiNoteON(note, velocity, frame, part, kFromArpeggiator);
    engine->midiNoteOFF(note, velocity, frame + length, part, kFromArpeggiator);
}

}  // namespace tonvaro
