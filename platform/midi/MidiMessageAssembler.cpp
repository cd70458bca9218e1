#include "platform/midi/MidiMessageAssembler.h"

namespace tonvaro::midi {

namespace {

constexpr uint8_t kSysExStart = 0xF0, kSysExEnd = 0xF7, kFirstRealTime = 0xF8;
// The longest piece outside system exclusive kept whole; JACK and ALSA hand
// over one message per piece, so only a malformed stream comes near it.
constexpr size_t kRunBytes = 1024;

}  // namespace

MidiMessageAssembler::MidiMessageAssembler(size_t sysExLimit) : limit_(sysExLimit) {
    sysEx_.reserve(limit_);
    run_.reserve(kRunBytes);
}

void MidiMessageAssembler::feed(const uint8_t* bytes, size_t length, uint64_t hostTime, const Emit& emit) {
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = bytes[i];
        if (b >= kFirstRealTime && inSysEx_) {
            emit(&b, 1, hostTime);
        } else if (b >= kFirstRealTime) {
            // In order with the bytes around it: the reader decides what a
            // real-time byte inside a message means.
            if (run_.size() == kRunBytes) flushRun(hostTime, emit);
            run_.push_back(b);
        } else if (b == kSysExEnd) {
            if (inSysEx_) endSysEx(hostTime, emit);
        } else if (b & 0x80) {
            // Any other status byte ends an unfinished message, incomplete.
            inSysEx_ = false;
            skipData_ = false;
            if (b == kSysExStart) {
                flushRun(hostTime, emit);
                inSysEx_ = true;
                overflowed_ = false;
                sysEx_.clear();
                if (limit_ > 0) sysEx_.push_back(b);
            } else {
                if (run_.size() == kRunBytes) flushRun(hostTime, emit);
                run_.push_back(b);
            }
        } else if (inSysEx_) {
            if (sysEx_.size() < limit_) sysEx_.push_back(b);
            else overflowed_ = true;
        } else if (!skipData_) {
            if (run_.size() == kRunBytes) flushRun(hostTime, emit);
            run_.push_back(b);
        }
    }
    flushRun(hostTime, emit);
}

void MidiMessageAssembler::endSysEx(uint64_t hostTime, const Emit& emit) {
    inSysEx_ = false;
    if (limit_ == 0) return;
    if (overflowed_ || sysEx_.size() >= limit_) {
        ++droppedSysEx_;
        return;
    }
    flushRun(hostTime, emit);
    sysEx_.push_back(kSysExEnd);
    emit(sysEx_.data(), sysEx_.size(), hostTime);
}

void MidiMessageAssembler::flushRun(uint64_t hostTime, const Emit& emit) {
    if (run_.empty()) return;
    emit(run_.data(), run_.size(), hostTime);
    run_.clear();
}

}  // namespace tonvaro::midi
