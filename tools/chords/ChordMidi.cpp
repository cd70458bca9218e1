/*
 * Turns the scale groups into the bytes of a MIDI file held in memory. Each group is first checked
 * and given a transposition, then its marker and chords are appended to one track buffer. The file
 * header and track length are put in front once that buffer is complete. Bad input throws before
 * any bytes are returned.
 */
#include "tools/chords/ChordMidi.h"

#include <algorithm>
#include <stdexcept>

namespace tonvaro::chords {

namespace {

constexpr int kDivision = 96;
// Must stay below 128, since a larger delta time would need a second byte.
constexpr uint8_t kChordTicks = kDivision;  // a pause of 9 ticks or more closes an entry
constexpr int kPreferredFirstNote = 48;
constexpr uint8_t kNoteOn = 0x90, kNoteOff = 0x80, kVelocity = 100, kReleaseVelocity = 64;

// Most significant byte first: 96 in two bytes gives 00 60.
void putBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int b = bytes - 1; b >= 0; --b) out.push_back(uint8_t(value >> (8 * b)));
}

void putMeta(std::vector<uint8_t>& track, uint8_t type, const std::vector<uint8_t>& data) {
    if (data.size() > 127) throw std::invalid_argument("meta event too long for a one-byte length");
    track.insert(track.end(), {0x00, 0xFF, type, uint8_t(data.size())});
    track.insert(track.end(), data.begin(), data.end());
}

std::vector<uint8_t> textBytes(const std::string& text) { return {text.begin(), text.end()}; }

// The note of keyboard key 0: 48 where the whole group fits above it in
// MIDI's range, else as near as it fits.
int firstNoteOf(const ScaleGroup& group) {
    // Starting both at 0 keeps key 0 itself within the range.
    int lowest = 0, highest = 0;
    for (const auto& row : group.rows)
        for (const Chord& chord : row) {
            if (chord.empty() || chord.size() > size_t(kVoices))
                throw std::invalid_argument(group.name + ": an entry needs 1 to 4 notes");
            lowest = std::min(lowest, *std::min_element(chord.begin(), chord.end()));
            highest = std::max(highest, *std::max_element(chord.begin(), chord.end()));
        }
    // With a highest note of 120, 127 - 120 = 7 replaces 48. The outer max then keeps the lowest
    // note from going below 0, which may push the top past 127, so that is checked next.
    const int first = std::max(-lowest, std::min(kPreferredFirstNote, 127 - highest));
    if (first + highest > 127) throw std::invalid_argument(group.name + ": notes span more than 127 semitones");
    // The loop has already refused empty chords, so front() has an element.
    if (group.rows[0][0].front() != 0) throw std::invalid_argument(group.name + ": keyboard key 0 must be 0");
    return first;
}

void putChord(std::vector<uint8_t>& track, const Chord& chord, int firstNote) {
    for (int note : chord) track.insert(track.end(), {0x00, kNoteOn, uint8_t(firstNote + note), kVelocity});
    // The first note-off carries the whole duration; the others follow at delta 0, so the notes
    // end together.
    uint8_t delta = kChordTicks;
    for (int note : chord) {
        track.insert(track.end(), {delta, kNoteOff, uint8_t(firstNote + note), kReleaseVelocity});
        delta = 0;
    }
}

}  // namespace

std::vector<uint8_t> chordsMidiFile(const std::vector<ScaleGroup>& groups) {
    if (groups.size() != size_t(kScales)) throw std::invalid_argument("the chord file holds 36 scale groups");
    std::vector<uint8_t> track;
    putMeta(track, 0x03, textBytes("Chords"));
    // 0x07A120 is 500000 microseconds per quarter note.
    putMeta(track, 0x51, {0x07, 0xA1, 0x20});  // 120 BPM
    for (const ScaleGroup& group : groups) {
        const int firstNote = firstNoteOf(group);
        putMeta(track, 0x06, textBytes(group.name));
        for (const auto& row : group.rows)
            for (const Chord& chord : row) putChord(track, chord, firstNote);
    }
    putMeta(track, 0x2F, {});

    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
    putBigEndian(file, kDivision, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    putBigEndian(file, uint32_t(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

}  // namespace tonvaro::chords
