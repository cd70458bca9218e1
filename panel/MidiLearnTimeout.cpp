/*
 * Counts the frames of a wait against a limit scaled to the frame rate.
 */
#include "panel/MidiLearnTimeout.h"

namespace tonvaro {

bool midiLearnTimedOut(int32_t& framesWaited, int32_t frameCountShift) {
    // The count is compared before it is raised: starting from 0 with shift 0, 900 calls return
    // false and the 901st returns true.
    return framesWaited++ >= (kMidiLearnTimeoutFrames << frameCountShift);
}

}  // namespace tonvaro
