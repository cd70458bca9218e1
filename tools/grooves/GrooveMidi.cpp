/*
 * Builds a groove's MIDI file in memory. Absolute note ticks are worked out first, then one pass
 * writes each event as its distance from `now`, the tick of the event before. The track is
 * finished before the header because its byte length precedes it.
 */
#include "tools/grooves/GrooveMidi.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tonvaro::grooves {

namespace {

constexpr uint8_t kNote = 42;  // closed hi-hat in the General MIDI drum map

// Up to 127 the top bit is clear, so the delta is complete in one byte.
void putDelta(std::vector<uint8_t>& track, long delta) {
    if (delta < 0 || delta > 127) throw std::invalid_argument("delta time outside 0..127");
    track.push_back(static_cast<uint8_t>(delta));
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int b = bytes - 1; b >= 0; --b) out.push_back(static_cast<uint8_t>(value >> (8 * b)));
}

}  // namespace

std::vector<uint8_t> grooveMidiFile(const std::string& name, const std::vector<GrooveStep>& steps) {
    if (steps.empty() || steps.size() > 64) throw std::invalid_argument("a groove has 1 to 64 notes");
    if (name.size() > 127) throw std::invalid_argument("groove name too long for a one-byte meta length");

    std::vector<long> onTicks;
    for (size_t n = 0; n < steps.size(); ++n) {
        // Step 3 with deviation 0.25 lands on 3 * 48 + 12 = tick 156.
        onTicks.push_back(static_cast<long>(n) * kTicksPerStep + std::lround(steps[n].deviation * kTicksPerStep));
    }
    if (onTicks.front() < 0) throw std::invalid_argument("the first note may not be early");

    std::vector<uint8_t> track;
    // Track name, tempo 120 BPM, 4/4: meta events the reader skips.
    track.insert(track.end(), {0x00, 0xFF, 0x03, static_cast<uint8_t>(name.size())});
    track.insert(track.end(), name.begin(), name.end());
    track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    track.insert(track.end(), {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});

    long now = 0;
    const long end = static_cast<long>(steps.size()) * kTicksPerStep;
    for (size_t n = 0; n < steps.size(); ++n) {
        // The last note is bounded by the groove's end, or by its own tick if that is later.
        const long next = n + 1 < steps.size() ? onTicks[n + 1] : std::max(end, onTicks[n]);
        if (next < onTicks[n]) throw std::invalid_argument("notes out of order");
        // At least 1, since a note-on with velocity 0 means note-off in MIDI.
        const auto velocity =
            static_cast<uint8_t>(std::clamp(std::lround(steps[n].velocity * 127.0), 1L, 127L));
        putDelta(track, onTicks[n] - now);
        track.insert(track.end(), {0x90, kNote, velocity});
        now = onTicks[n];
        // A close next note shortens this one, so the following delta cannot be negative: with
        // notes at 0 and 10 the note-off comes at 10, not 24.
        const long off = std::min(now + kNoteOffTicks, next);
        putDelta(track, off - now);
        track.insert(track.end(), {0x80, kNote, 0x40});
        now = off;
    }
    // Pads the track to whole steps: 16 straight steps end their last note at 744, leaving 24
    // ticks to 768.
    putDelta(track, std::max(end - now, 0L));
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
    putBigEndian(file, kDivision, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    putBigEndian(file, static_cast<uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

}  // namespace tonvaro::grooves
