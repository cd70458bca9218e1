#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tonvaro::midi {

// Turns the bytes an input receives, piece by piece, into the messages its
// reader takes. System exclusive is assembled here, never by the MIDI system,
// in room fixed at construction: a message longer than the limit is dropped
// whole, a port that reads none (limit 0) drops every one, and an unfinished
// one ends at the next status byte, as MIDI ends it (it is dropped, being
// incomplete). Real-time bytes inside one pass at once. So no byte
// stream makes the input keep more than the limit, and none holds back the
// messages after it.
class MidiMessageAssembler {
public:
    using Emit = std::function<void(const uint8_t* bytes, size_t length, uint64_t hostTime)>;

    // The limit counts the whole message, F0 to F7.
    explicit MidiMessageAssembler(size_t sysExLimit);

    // One piece as it arrived (a JACK event, an ALSA message): the bytes
    // outside system exclusive leave together as one message; a piece that
    // only continues system exclusive adds to it.
    void feed(const uint8_t* bytes, size_t length, uint64_t hostTime, const Emit& emit);

    // Bytes were lost before the next piece: an unfinished system-exclusive
    // message is dropped, and so are data bytes up to the next status byte,
    // whose message is unknown.
    void interrupt() {
        inSysEx_ = false;
        skipData_ = true;
    }

    // System-exclusive messages dropped for their length since construction.
    uint64_t droppedSysEx() const { return droppedSysEx_; }

private:
    void endSysEx(uint64_t hostTime, const Emit& emit);
    void flushRun(uint64_t hostTime, const Emit& emit);

    size_t limit_;
    bool inSysEx_ = false;
    bool overflowed_ = false;
    bool skipData_ = false;
    std::vector<uint8_t> sysEx_;  // capacity fixed to the limit
    std::vector<uint8_t> run_;    // the piece's bytes outside system exclusive
    uint64_t droppedSysEx_ = 0;
};

}  // namespace tonvaro::midi
