#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/QBDSP.h"
#include "platform/Relaxed.h"
#include "platform/random/Random.h"
#include "platform/rt.h"

namespace tonvaro {

// The engine's arpeggiator: plays the held notes one after another (or as a
// chord) on one part, in the rhythm of one of 49 built-in step patterns.
//
// Threads: the pads and the touch pad edit the held notes, start it and set
// step length and gate on the main thread; parameter application sets
// pattern, mode, octaves and repeats; the render thread plays. Nothing is
// locked: the main thread's edits reach the render thread only through the
// atomic hand-overs below, which the render thread takes at the start of a
// block (takeRequests). It plays through the engine's note operations, each
// note's end scheduled with its start, so no note is left hanging.
class QBARP {
public:
    static constexpr int32_t kPatterns = 49;
    static constexpr int32_t kPatternEntries = 9;
    static constexpr int32_t kHeldNotes = 6;
    static constexpr int32_t kModes = 6;  // up, down, up-down, up-down with repeated ends, random, chord
    static constexpr int32_t kMaxOctaves = 4;
    static constexpr int32_t kMaxRepeats = 4;
    static constexpr int32_t kInitialPattern = 41;
    static constexpr int32_t kHighestNote = 127;
    static constexpr int32_t kOctave = 12;  // semitones
    // Step patterns: above 0 a step that plays (its gate in tenths of a
    // step), 0 a rest, -1 the end of the pattern.
    static const int32_t arpNotes[kPatterns][kPatternEntries];

    enum Mode : int32_t { kUp = 0, kDown = 1, kUpDown = 2, kUpDownRepeatEnds = 3, kRandom = 4, kChord = 5 };

    // `engine` must outlive the arpeggiator.
    explicit QBARP(QBDSP* engine);

    // --- Parameter application ---
    // "Arp pattern" 0..48 (held to the table's rows).
    TONVARO_RT void selectPattern(int32_t pattern);
    // "Arp mode" 0..5.
    TONVARO_RT void setMode(int32_t mode);
    // "Arp octave" and "Arp repeat", 1..4 each.
    TONVARO_RT void setOctaves(int32_t octaves);
    TONVARO_RT void setRepeats(int32_t repeats);

    // --- Main thread: panel and touch pad ---
    // The part that plays the notes; a number outside 0..15 is ignored.
    void setPart(int32_t part);
    // Arpeggio step length in sequencer steps; a change while playing re-aligns.
    void setDivider(float steps);
    void setGateScale(float scale);
    // Starts playing at the next block, unless already playing.
    void play();
    // Stops at the next block and releases the part's voices; the held
    // notes stay. A stop cancels a play not yet taken.
    void stop();
    // Re-aligns the position with the timeline at the next block, when playing.
    void sync();
    bool isRunning() const { return running; }

    // --- Main thread: held notes ---
    // Notes outside 0..127 are ignored. Edits stay pending until
    // commitNewNotes hands them to the render thread.
    void addNote(int32_t note);
    void removeNote(int32_t note);
    void replaceWithOneNoteAndCommit(int32_t note);
    void removeAllNotes();
    void removeAllNotesAndCommit();
    void commitNewNotes();
    // Held notes handed over and not yet taken by the render thread.
    bool commitPending() const;

    // --- Render thread ---
    // Applies a pending stop and play, then (when playing) a pending sync
    // and the committed held notes. The start of callback.
    TONVARO_RT void takeRequests();
    // Once per stretch of `frames` frames, before the sequencer: takes the
    // requests and, while playing, plays the pattern steps that fall in the
    // stretch, locked to the sequencer's step grid and swing.
    TONVARO_RT void callback(int32_t frames);
    // The next note in the mode's order (repeats and octaves included), or
    // -1 when no note is active.
    TONVARO_RT int32_t getNextNote();

    // Main thread: the held set being edited.
    int32_t heldNotes[kHeldNotes];  // ascending, no duplicates, -1 after the last
    int32_t heldCount = 0;
    int32_t heldIndex = 0;          // note index to continue from after the commit
    bool notesChanged = false;      // held set changed since the last commit

    // Set by parameter application, read by the render thread.
    Relaxed<int32_t> patternIndex{0};
    Relaxed<int32_t> noteOrder{kUp};
    Relaxed<int32_t> stepCount{1};                 // steps of the selected pattern, 1..9
    Relaxed<int32_t> stepGates[kPatternEntries];   // the pattern's entries, its end marked by 0
    Relaxed<int32_t> octaveRange{1};
    Relaxed<int32_t> repeatCount{1};

    // Set on the main thread, read by the render thread.
    Relaxed<int32_t> partIndex{0};
    Relaxed<float> divider{2.0f};   // arpeggio step length in sequencer steps
    Relaxed<float> gateScale{1.0f};

    // Render thread (the main thread only reads the Relaxed ones).
    int32_t activeNotes[kHeldNotes];  // notes being played, -1 = empty
    Relaxed<int32_t> activeCount{0};
    Relaxed<int32_t> noteIndex{0};    // index of the next note
    Relaxed<bool> running{false};
    double stepPosition = 0;          // position in arpeggio steps
    int32_t arpDirection = 1;         // +1 or -1 (up-down modes)
    int32_t repeatCounter = 1;        // plays of the current note so far
    int32_t octaveIndex = 0;          // current octave offset
    bool synced = false;              // position aligned with the timeline
    bool firstStepDone = false;       // the step at the start of play is handled
    int32_t lastRandomNote = -1;      // last note of random mode
    Random random;                    // random mode's note and octave choice

    QBDSP* engine = nullptr;

private:
    // The held set handed over as one 64-bit word, so the render thread never
    // sees a half-written set: bytes 0-5 note + 1 (0 = empty), byte 6 the
    // count, byte 7 the continue index + 1, then the counter resets and the
    // pending flag.
    static constexpr uint64_t kResetCountersBit = uint64_t(1) << 59;
    static constexpr uint64_t kResetDirectionBit = uint64_t(1) << 60;
    static constexpr uint64_t kPendingBit = uint64_t(1) << 63;

    // Requests from the main thread, taken at the start of a block.
    static constexpr uint32_t kPlayRequest = 1;
    static constexpr uint32_t kStopRequest = 2;
    static constexpr uint32_t kSyncRequest = 4;

    void sortHeldNotes();
    void publishHeldNotes();
    TONVARO_RT void startPlaying();
    TONVARO_RT void stopPlaying();
    TONVARO_RT void takeHeldNotes(uint64_t packed);

    // Scheduling (QBARP_render.cpp).
    TONVARO_RT bool alignWithTimeline();
    TONVARO_RT void playDueSteps(int32_t frames, bool firstStepPlayed);
    TONVARO_RT void advance();
    TONVARO_RT void playStep(int32_t gate, int32_t frame, bool transposeChord);
    TONVARO_RT void playNote(int32_t note, int32_t frame, int32_t length, int32_t velocity);

    // Note order (QBARP_noteOrder.cpp): moves noteIndex, arpDirection and
    // octaveIndex on by one note of the mode.
    TONVARO_RT void moveOn(int32_t count);
    TONVARO_RT void nextOctave();
    TONVARO_RT int32_t randomNote(int32_t count);

    std::atomic<uint64_t> committedNotes_{0};
    std::atomic<uint32_t> requests_{0};
    uint64_t resetsSinceCommit_ = 0;  // main thread: counter resets to hand over with the next commit
};

}  // namespace tonvaro
