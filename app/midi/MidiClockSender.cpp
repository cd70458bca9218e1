#include "app/midi/MidiClockSender.h"

#include <algorithm>
#include <cmath>

namespace tonvaro {

namespace {

constexpr uint8_t kClock = 0xF8, kStart = 0xFA, kContinue = 0xFB, kStop = 0xFC, kSongPosition = 0xF2;
// A span that does not begin where the last one ended by more than this moved
// the timeline (a start, a locate, a host's jump) rather than drifted.
constexpr double kJumpBeats = 0.125;
constexpr int kClocksPerSixteenth = 6;
constexpr int64_t kLastSongPosition = 0x3FFF;  // song position pointers carry 14 bits

}  // namespace

void MidiClockSender::add(Messages& out, uint64_t time, uint8_t status, int length, uint8_t data1, uint8_t data2) {
    if (out.count == out.items.size()) return;
    out.items[out.count++] = {{status, data1, data2}, uint8_t(length), time};
}

void MidiClockSender::locate(const Span& span, Messages& out) {
    if (running_) add(out, span.beginTime, kStop);
    if (span.beginBeat <= 0) {
        // From the top: the clock after the start is beat 0.
        add(out, span.beginTime, kStart);
        nextClock_ = 0;
        return;
    }
    // Elsewhere: the next sixteenth note is where playing goes on.
    const auto sixteenth = std::min(int64_t(std::ceil(span.beginBeat * 4.0 - 1e-9)), kLastSongPosition);
    add(out, span.beginTime, kSongPosition, 3, uint8_t(sixteenth & 0x7F), uint8_t((sixteenth >> 7) & 0x7F));
    add(out, span.beginTime, kContinue);
    nextClock_ = sixteenth * kClocksPerSixteenth;
}

void MidiClockSender::span(const Span& span, Messages& out) {
    out.count = 0;
    if (!std::isfinite(span.beginBeat) || !std::isfinite(span.endBeat) || span.endBeat < span.beginBeat) return;
    const bool jumped = !known_ || std::abs(span.beginBeat - lastEnd_) > kJumpBeats;
    if (span.running && (!running_ || jumped)) {
        locate(span, out);
    } else {
        if (!span.running && running_) add(out, span.beginTime, kStop);
        if (jumped) nextClock_ = int64_t(std::ceil(span.beginBeat * kClocksPerBeat - 1e-9));
    }
    running_ = span.running;
    known_ = true;
    lastEnd_ = span.endBeat;

    // Each clock at the host time its beat passes, between the span's edges.
    const double beats = span.endBeat - span.beginBeat;
    const double ticks = double(span.endTime - span.beginTime);
    while (out.count < out.items.size()) {
        const double beat = std::max(double(nextClock_) / kClocksPerBeat, span.beginBeat);
        if (beat >= span.endBeat) break;
        const double fraction = beats > 0 ? (beat - span.beginBeat) / beats : 0.0;
        add(out, span.beginTime + uint64_t(std::llround(fraction * ticks)), kClock);
        ++nextClock_;
    }
    // Clocks beyond the room of one span are skipped, not sent late.
    nextClock_ = std::max(nextClock_, int64_t(std::ceil(span.endBeat * kClocksPerBeat - 1e-9)));
}

}  // namespace tonvaro
