/*
 * Carries an arpeggiator's settings and held notes from the main thread to the render thread
 * without locks. The main thread edits heldNotes, and nothing of that edit crosses over until
 * publishHeldNotes packs the set, its count, a continue index and the pending resets into the
 * single 64-bit committedNotes_. Play, stop and sync travel separately as bits in requests_. On
 * the render thread takeRequests collects both words, starts or stops playing, then unpacks the
 * notes into activeNotes and the counters.
 */
#include "engine/render/QBARP.h"

#include <algorithm>
#include <cmath>

namespace tonvaro {

// Each row ends in -1, which selectPattern needs to find the step count, because 0 is itself a
// valid entry: {10, 0, -1} has two steps.
const int32_t QBARP::arpNotes[kPatterns][kPatternEntries] = {
    {5, -1},                          // 0
    {10, 0, -1},                      // 1
    {15, 0, 0, -1},                   // 2
    {20, 0, 0, 0, -1},                // 3
    {25, 0, 0, 0, 0, -1},             // 4
    {30, 0, 0, 0, 0, 0, -1},          // 5
    {40, 0, 0, 0, 0, 0, 0, 0, -1},    // 6
    {9, 9, 0, -1},                    // 7
    {9, 0, 9, -1},                    // 8
    {19, 0, 9, -1},                   // 9
    {9, 3, 3, -1},                    // 10
    {3, 3, 9, -1},                    // 11
    {19, 0, 9, 9, -1},                // 12
    {9, 9, 19, 0, -1},                // 13
    {29, 0, 0, 9, -1},                // 14
    {19, 0, 3, 0, -1},                // 15
    {3, 0, 19, 0, -1},                // 16
    {3, 3, 19, 0, -1},                // 17
    {19, 0, 3, 3, -1},                // 18
    {9, 9, 3, 3, -1},                 // 19
    {19, 0, 15, 0, 3, -1},            // 20
    {20, 0, 0, 10, 0, -1},            // 21
    {9, 0, 9, 0, 9, -1},              // 22
    {9, 0, 0, 23, 0, 0, -1},          // 23
    {29, 0, 0, 9, 0, 9, -1},          // 24
    {19, 0, 19, 0, 0, 0, -1},         // 25
    {9, 1, 1, 9, 0, 0, -1},           // 26
    {9, 9, 0, 9, 0, 9, -1},           // 27
    {9, 9, 19, 0, 19, 0, -1},         // 28
    {19, 0, 9, 9, 9, 9, -1},          // 29
    {39, 0, 0, 0, 0, 0, 9, 0, -1},    // 30
    {39, 0, 0, 0, 0, 9, 0, 9, -1},    // 31
    {29, 0, 0, 0, 19, 0, 0, 9, -1},   // 32
    {19, 0, 0, 0, 3, 29, 0, 0, -1},   // 33
    {19, 0, 19, 0, 0, 0, 0, 0, -1},   // 34
    {19, 0, 19, 0, 3, 19, 0, 0, -1},  // 35
    {19, 0, 19, 0, 19, 0, 9, 9, -1},  // 36
    {9, 0, 9, 0, 0, 0, 9, 9, -1},     // 37
    {10, 0, 0, 40, 0, 0, 0, 0, -1},   // 38
    {25, 0, 0, 10, 0, 0, 3, 3, -1},   // 39
    {9, 9, 19, 0, 9, 39, 0, 0, -1},   // 40
    {9, 9, 3, 13, 0, 3, 13, 0, -1},   // 41
    {3, 13, 0, 13, 0, 3, 13, 0, -1},  // 42
    {3, 19, 0, 3, 19, 0, 3, 9, -1},   // 43
    {3, 0, 19, 0, 0, 3, 19, 0, -1},   // 44
    {3, 0, 19, 0, 3, 29, 0, 0, -1},   // 45
    {3, 3, 15, 0, 3, 15, 0, 9, -1},   // 46
    {3, 0, 3, 15, 0, 3, 15, 0, -1},   // 47
    {3, 0, 3, 0, 29, 0, 0, 9, -1},    // 48
};

namespace {

// Frames into the stretch at which a stop releases the part's voices.
constexpr int32_t kStopReleaseOffset = 300;

// Negative numbers must not pass, since -1 marks an empty slot in the note arrays.
bool isNote(int32_t note) { return note >= 0 && note <= QBARP::kHighestNote; }

}  // namespace

QBARP::QBARP(QBDSP* owner) : engine(owner) {
    std::fill(std::begin(heldNotes), std::end(heldNotes), -1);
    std::fill(std::begin(activeNotes), std::end(activeNotes), -1);
    selectPattern(kInitialPattern);
}

void QBARP::selectPattern(int32_t pattern) {
    pattern = std::clamp(pattern, 0, kPatterns - 1);
    patternIndex = pattern;
    const int32_t* row = arpNotes[pattern];
    int32_t count = 0;
    while (count < kPatternEntries && row[count] != -1) ++count;
    // Entries past the pattern's end are zeroed so that no gate of a longer, earlier pattern
    // lingers: pattern 2 stores 15, 0, 0 and then zeros, with a count of 3.
    for (int32_t i = 0; i < kPatternEntries; ++i) stepGates[i] = i < count ? row[i] : 0;
    stepCount = std::max(count, 1);
}

void QBARP::setMode(int32_t mode) { noteOrder = std::clamp(mode, 0, kModes - 1); }

void QBARP::setOctaves(int32_t octaves) { octaveRange = std::clamp(octaves, 1, kMaxOctaves); }

void QBARP::setRepeats(int32_t repeats) { repeatCount = std::clamp(repeats, 1, kMaxRepeats); }

void QBARP::setPart(int32_t part) {
    // An index outside the range keeps the previous part instead of being clamped, so stopPlaying
    // never releases voices of a part nobody chose.
    if (part >= 0 && part < kParts) partIndex = part;
}

void QBARP::setDivider(float steps) {
    // The render thread divides by the step length.
    if (!(steps > 0) || !std::isfinite(steps)) return;
    // Setting the same length again returns before sync(), so it does not disturb the running
    // alignment.
    if (steps == divider) return;
    divider = steps;
    sync();
}

void QBARP::setGateScale(float scale) {
    if (std::isfinite(scale)) gateScale = scale;
}

void QBARP::play() { requests_.fetch_or(kPlayRequest, std::memory_order_release); }

void QBARP::stop() {
    uint32_t requests = requests_.load(std::memory_order_relaxed);
    // Clears a waiting play and sets the stop in one atomic step, so a play requested earlier
    // cannot restart the arpeggiator. A play requested afterwards leaves both bits set, which
    // takeRequests handles as a stop followed by a start.
    while (!requests_.compare_exchange_weak(requests, (requests & ~kPlayRequest) | kStopRequest,
                                            std::memory_order_release, std::memory_order_relaxed)) {
    }
}

void QBARP::sync() { requests_.fetch_or(kSyncRequest, std::memory_order_release); }

// --- Held notes (main thread) ---

void QBARP::sortHeldNotes() {
    // A plain ascending sort would put the -1 slots first; here {64, -1, 60, -1, -1, -1} becomes
    // 60, 64 and then the empty slots.
    std::sort(std::begin(heldNotes), std::end(heldNotes), [](int32_t a, int32_t b) {
        if (a < 0) return false;  // empty slots last
        return b < 0 || a < b;
    });
    // Removing duplicates also collapses the run of empty slots and leaves leftovers behind the
    // new end, so the tail is refilled with -1 before counting.
    int32_t* end = std::unique(std::begin(heldNotes), std::end(heldNotes));
    std::fill(end, std::end(heldNotes), -1);
    heldCount = int32_t(std::count_if(std::begin(heldNotes), std::end(heldNotes), [](int32_t n) { return n >= 0; }));
}

void QBARP::addNote(int32_t note) {
    if (!isNote(note)) return;
    if (std::find(std::begin(heldNotes), std::end(heldNotes), note) != std::end(heldNotes)) return;
    int32_t* freeSlot = std::find(std::begin(heldNotes), std::end(heldNotes), -1);
    if (freeSlot != std::end(heldNotes)) *freeSlot = note;  // a seventh note is not held
    sortHeldNotes();
    // The continue index comes from the state the render thread last took, not from the set just
    // edited. With no active notes, down order gives -1, which starts over at the first note.
    heldIndex = noteOrder == kDown ? activeCount - 1 : noteIndex.load();
    notesChanged = true;
}

void QBARP::removeNote(int32_t note) {
    if (!isNote(note)) return;
    std::replace(std::begin(heldNotes), std::end(heldNotes), note, -1);
    sortHeldNotes();
    if (noteIndex >= heldCount) heldIndex = 0;
    // Resets gather here until the next publish, so releasing the last note and pressing another
    // before a commit still resets the counters and direction.
    if (heldCount == 0) resetsSinceCommit_ |= kResetCountersBit | kResetDirectionBit;
    notesChanged = true;
}

void QBARP::replaceWithOneNoteAndCommit(int32_t note) {
    if (!isNote(note)) return;
    std::fill(std::begin(heldNotes), std::end(heldNotes), -1);
    heldNotes[0] = note;
    heldCount = 1;
    heldIndex = 0;
    notesChanged = true;
    publishHeldNotes();
}

void QBARP::removeAllNotes() {
    std::fill(std::begin(heldNotes), std::end(heldNotes), -1);
    heldCount = 0;
    heldIndex = 0;
    resetsSinceCommit_ |= kResetCountersBit;
    notesChanged = true;
}

void QBARP::removeAllNotesAndCommit() {
    removeAllNotes();
    publishHeldNotes();
}

void QBARP::commitNewNotes() {
    if (!notesChanged) return;
    notesChanged = false;
    publishHeldNotes();
}

// Stays true while the arpeggiator is stopped, because takeRequests leaves a commit waiting until
// it runs.
bool QBARP::commitPending() const { return committedNotes_.load(std::memory_order_acquire) & kPendingBit; }

void QBARP::publishHeldNotes() {
    uint64_t packed = kPendingBit | resetsSinceCommit_;
    // Each note takes one byte as note + 1, so an empty slot becomes 0. Notes 60 and 64 give bytes
    // 61 and 65, with the count 2 from bit 48.
    for (int32_t k = 0; k < kHeldNotes; ++k) packed |= uint64_t(heldNotes[k] + 1) << (8 * k);
    packed |= uint64_t(heldCount) << 48;
    // Any continue index outside the set behaves alike on the render thread
    // (it starts over at the first note), so it travels as -1.
    const int32_t index = heldIndex >= 0 && heldIndex < kHeldNotes ? heldIndex : -1;
    packed |= uint64_t(index + 1) << 56;

    // A commit the render thread has not taken yet is replaced, but its
    // counter resets are kept.
    uint64_t previous = committedNotes_.load(std::memory_order_relaxed);
    uint64_t merged;
    do {
        // A failed exchange reloads previous, so the resets to keep are worked out afresh on each
        // try; those already taken are not applied twice.
        const uint64_t keptResets =
            (previous & kPendingBit) ? previous & (kResetCountersBit | kResetDirectionBit) : 0;
        merged = packed | keptResets;
    } while (!committedNotes_.compare_exchange_weak(previous, merged, std::memory_order_release,
                                                    std::memory_order_relaxed));
    resetsSinceCommit_ = 0;
}

// --- Render thread ---

void QBARP::takeRequests() {
    // Taking and clearing all bits in one exchange means a request arriving later waits for the
    // next call instead of being lost.
    const uint32_t requests = requests_.exchange(0, std::memory_order_acquire);
    if (requests & kStopRequest) stopPlaying();
    if ((requests & kPlayRequest) && !running) startPlaying();
    if (!running) return;
    if (requests & kSyncRequest) synced = false;
    if (committedNotes_.load(std::memory_order_relaxed) & kPendingBit) {
        // The relaxed check avoids an atomic write when nothing waits. The fetch_and returns the
        // word as it stands at that moment, so a newer commit that slipped in after the check is
        // the one unpacked.
        const uint64_t packed = committedNotes_.fetch_and(~kPendingBit, std::memory_order_acquire);
        if (packed & kPendingBit) takeHeldNotes(packed);
    }
}

void QBARP::startPlaying() {
    stepPosition = 0;
    repeatCounter = 0;
    const int32_t octaves = octaveRange;
    if (noteOrder == kDown) {
        // Down order begins at the top: three active notes and two octaves give note index 2 and
        // octave index 1. A commit taken in the same takeRequests call runs afterwards and can
        // override both.
        noteIndex = activeCount - 1;
        octaveIndex = octaves - 1;
    } else {
        noteIndex = 0;
        octaveIndex = noteOrder == kRandom ? int32_t(random.uniform(uint32_t(octaves))) : 0;
    }
    arpDirection = 1;
    lastRandomNote = -1;
    synced = false;
    firstStepDone = false;
    running = true;
}

void QBARP::stopPlaying() {
    running = false;
    synced = false;
    firstStepDone = false;
    engine->allVoicesOffWithRelease(kStopReleaseOffset, partIndex);
}

void QBARP::takeHeldNotes(uint64_t packed) {
    for (int32_t k = 0; k < kHeldNotes; ++k) activeNotes[k] = int32_t((packed >> (8 * k)) & 0xFF) - 1;
    activeCount = int32_t((packed >> 48) & 0x7);
    // Undoes the + 1 of publishHeldNotes, so a stored 0 returns as -1; three bits suffice for six
    // slots.
    noteIndex = int32_t((packed >> 56) & 0x7) - 1;
    if (packed & kResetCountersBit) {
        repeatCounter = 0;
        octaveIndex = 0;
    }
    if (packed & kResetDirectionBit) arpDirection = 1;
}

}  // namespace tonvaro
