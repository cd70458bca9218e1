#include <algorithm>

#include "engine/render/QBARP.h"

namespace tonvaro {

// The order in which the arpeggiator plays the active notes: up, down, up and
// down (with or without the end notes twice), or random, each note repeated
// repeatCount times, moving through octaveRange octaves.

int32_t QBARP::getNextNote() {
    const int32_t count = activeCount;
    if (count <= 0) return -1;
    const int32_t mode = noteOrder;
    if (noteIndex < 0 || noteIndex >= count) {
        // The order starts over from its first note: the top one going down.
        noteIndex = mode == kDown ? count - 1 : 0;
        arpDirection = 1;
    }

    int32_t note;
    if (mode == kRandom) {
        // A repeat needs a note to repeat, also before the first draw.
        if (lastRandomNote < 0) lastRandomNote = randomNote(count);
        note = lastRandomNote;
    } else {
        note = activeNotes[noteIndex] + kOctave * octaveIndex;
    }
    if (++repeatCounter < repeatCount) return note;

    repeatCounter = 0;
    if (mode == kRandom) {
        note = randomNote(count);
        lastRandomNote = note;
    }
    moveOn(count);
    return note;
}

void QBARP::moveOn(int32_t count) {
    int32_t index = noteIndex;
    switch (noteOrder) {
        case kUp:
            if (++index >= count) {
                index = 0;
                nextOctave();
            }
            break;
        case kDown:
            if (--index < 0) {
                index = count - 1;
                octaveIndex = octaveIndex > 0 ? std::min(octaveIndex - 1, octaveRange - 1) : octaveRange - 1;
            }
            break;
        case kUpDown:
            index += arpDirection;
            if (index >= count) {
                index = count - 2;
                arpDirection = -1;
            }
            if (arpDirection < 0 && index <= 0) {
                // Back at the bottom (at once with fewer than three notes).
                index = 0;
                arpDirection = 1;
                nextOctave();
            }
            break;
        case kUpDownRepeatEnds:
            index += arpDirection;
            if (index >= count) {
                index = count - 1;  // the top note plays twice
                arpDirection = -1;
            } else if (index < 0) {
                index = 0;  // and so does the bottom one
                arpDirection = 1;
                nextOctave();
            }
            break;
        case kRandom:
            if (++index >= count) {
                index = 0;
                octaveIndex = int32_t(random.uniform(uint32_t(int32_t(octaveRange))));
            }
            break;
        default:  // chords are played whole by the scheduler
            break;
    }
    noteIndex = index;
}

void QBARP::nextOctave() { octaveIndex = octaveIndex + 1 >= octaveRange ? 0 : octaveIndex + 1; }

int32_t QBARP::randomNote(int32_t count) {
    return activeNotes[random.uniform(uint32_t(count))] + kOctave * octaveIndex;
}

}  // namespace tonvaro
