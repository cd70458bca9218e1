#include "tools/chords/ChordScales.h"

#include <algorithm>

namespace tonvaro::chords {

namespace {

// A chord voice: `step` scale degrees above the chord's root degree, raised by
// `octaves` octaves.
struct Voice {
    int step;
    int octaves = 0;
};
using Shape = std::vector<Voice>;

// A chord set: one shape for the lower pad row (entries 0..7) and one for the
// upper row (8..15). Climbing sets root entry e on degree e, so the chords
// follow the keyboard layout key by key; column sets root both rows on
// degrees 0..7, so the pads of one column share their root.
struct ChordSetPlan {
    Shape lower, upper;
    bool climbing;
};

// How a scale's chords are built.
enum class Harmony {
    Tertian,        // stacked every other degree: triads, sevenths, ninths
    TertianWide,    // as Tertian; set 1 doubles the root an octave up
    Chromatic,      // twelve degrees: the steps are semitones, so chord types are spelled out
    IntervalCycle,  // 2 to 4 degrees per octave: consecutive degrees stacked
    Octaves,        // one degree: octave stacks on the first eight octaves
};

struct ScaleDefinition {
    const char* name;
    std::vector<int> pitches;  // semitones within the octave, from 0
    Harmony harmony;
};

const std::vector<ScaleDefinition>& scaleDefinitions() {
    using enum Harmony;
    static const std::vector<ScaleDefinition> scales = {
        {"Chromatic", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, Chromatic},
        {"Ionian", {0, 2, 4, 5, 7, 9, 11}, Tertian},
        {"Dorian", {0, 2, 3, 5, 7, 9, 10}, Tertian},
        {"Phrygian", {0, 1, 3, 5, 7, 8, 10}, Tertian},
        {"Lydian", {0, 2, 4, 6, 7, 9, 11}, Tertian},
        {"Mixolydian", {0, 2, 4, 5, 7, 9, 10}, Tertian},
        {"Aeolian", {0, 2, 3, 5, 7, 8, 10}, Tertian},
        {"Locrian", {0, 1, 3, 5, 6, 8, 10}, Tertian},
        {"Harmonic minor", {0, 2, 3, 5, 7, 8, 11}, Tertian},
        {"Melodic minor", {0, 2, 3, 5, 7, 9, 11}, Tertian},
        {"Major blues", {0, 2, 3, 4, 7, 9}, Tertian},
        {"Minor blues", {0, 3, 5, 6, 7, 10}, Tertian},
        {"Diminished", {0, 2, 3, 5, 6, 8, 9, 11}, Tertian},
        {"Dom. Diminished", {0, 1, 3, 4, 6, 7, 9, 10}, Tertian},
        {"Major penta", {0, 2, 4, 7, 9}, Tertian},
        {"Minor penta", {0, 3, 5, 7, 10}, Tertian},
        {"Ionian penta", {0, 4, 5, 7, 11}, Tertian},
        {"Dorian penta", {0, 2, 3, 7, 9}, Tertian},
        // The touch pad finds the period of scales 18 to 21 on voice 1 of
        // chord set 1, reaching two octaves above the first key.
        {"Byzantine", {0, 1, 4, 5, 7, 8, 11}, TertianWide},
        {"Persian", {0, 1, 4, 5, 6, 8, 11}, TertianWide},
        {"Oriental", {0, 1, 4, 5, 6, 9, 10}, TertianWide},
        {"Arabic", {0, 2, 4, 5, 6, 8, 10}, TertianWide},
        {"Spanish", {0, 1, 4, 5, 7, 8, 10}, Tertian},
        {"Gypsy", {0, 2, 3, 6, 7, 8, 11}, Tertian},
        {"Ukrainian", {0, 2, 3, 6, 7, 9, 10}, Tertian},
        {"Kata Kumoi", {0, 2, 3, 5, 7, 9}, Tertian},
        {"Pelog", {0, 1, 3, 7, 8}, Tertian},
        {"Japanese", {0, 1, 5, 7, 8}, Tertian},
        {"Indian", {0, 1, 3, 4, 7, 8, 10}, Tertian},
        {"Bass line", {0, 5, 7, 10}, IntervalCycle},
        {"Wholetone", {0, 2, 4, 6, 8, 10}, Tertian},
        {"Minor 3rds", {0, 3, 6, 9}, IntervalCycle},
        {"Major 3rds", {0, 4, 8}, IntervalCycle},
        {"Fourths", {0, 5, 10}, IntervalCycle},
        {"Fifths", {0, 7}, IntervalCycle},
        {"Octaves", {0}, Octaves},
    };
    return scales;
}

// Chord sets over stacked thirds of the scale:
// 1 triads, 2 sevenths (both climbing the keyboard);
// 3 sus4 below, sus2 above; 4 add9 below, 7/9 shell (no fifth) above;
// 5 open triads (root, fifth, third an octave up) below, sevenths with the
// root raised an octave above.
std::vector<ChordSetPlan> tertianSets(bool wideFirstSet) {
    const Shape triad{{0}, {2}, {4}};
    const Shape triadWithOctave{{0}, {0, 1}, {2}, {4}};
    const Shape first = wideFirstSet ? triadWithOctave : triad;
    return {
        {first, first, true},
        {{{0}, {2}, {4}, {6}}, {{0}, {2}, {4}, {6}}, true},
        {{{0}, {3}, {4}}, {{0}, {1}, {4}}, false},
        {{{0}, {2}, {4}, {8}}, {{0}, {2}, {6}, {8}}, false},
        {{{0}, {4}, {2, 1}}, {{0, 1}, {2}, {4}, {6}}, false},
    };
}

// Chord types on every semitone of the chromatic keyboard:
// 1 major, 2 minor, 3 dominant 7th below and minor 7th above,
// 4 major 7th below and half-diminished above, 5 sus4 below and sus2 above.
std::vector<ChordSetPlan> chromaticSets() {
    return {
        {{{0}, {4}, {7}}, {{0}, {4}, {7}}, true},
        {{{0}, {3}, {7}}, {{0}, {3}, {7}}, true},
        {{{0}, {4}, {7}, {10}}, {{0}, {3}, {7}, {10}}, true},
        {{{0}, {4}, {7}, {11}}, {{0}, {3}, {6}, {10}}, true},
        {{{0}, {5}, {7}}, {{0}, {2}, {7}}, true},
    };
}

// Sparse scales stack neighbouring degrees: 1 three, 2 four in a row
// (climbing); 3 dyads of neighbours below, of every other degree above;
// 4 and 5 wider three-note stacks and spread voicings.
std::vector<ChordSetPlan> cycleSets(bool climbing) {
    return {
        {{{0}, {1}, {2}}, {{0}, {1}, {2}}, climbing},
        {{{0}, {1}, {2}, {3}}, {{0}, {1}, {2}, {3}}, climbing},
        {{{0}, {1}}, {{0}, {2}}, false},
        {{{0}, {1}, {3}}, {{0}, {2}, {3}}, false},
        {{{0}, {1}, {0, 1}}, {{0}, {2}, {1, 1}}, false},
    };
}

std::vector<ChordSetPlan> chordSetPlans(Harmony harmony) {
    switch (harmony) {
    case Harmony::Tertian: return tertianSets(false);
    case Harmony::TertianWide: return tertianSets(true);
    case Harmony::Chromatic: return chromaticSets();
    case Harmony::IntervalCycle: return cycleSets(true);
    case Harmony::Octaves: return cycleSets(false);
    }
    return {};
}

// Semitones of degree `index` (0 the first key), the scale repeating each octave.
int degree(const std::vector<int>& pitches, int index) {
    const int count = int(pitches.size());
    return pitches[size_t(index % count)] + 12 * (index / count);
}

// The keyboard: the scale upwards from its first key. Sixteen octaves leave
// the MIDI note range, so the octave keyboard stops rising at its eleventh key.
Chord keyboardKey(const ScaleDefinition& scale, int entry) {
    constexpr int kHighestOctaveKey = 10;
    const int index = scale.harmony == Harmony::Octaves ? std::min(entry, kHighestOctaveKey) : entry;
    return {degree(scale.pitches, index)};
}

Chord chordOf(const ScaleDefinition& scale, const Shape& shape, int root) {
    Chord chord;
    for (const Voice& v : shape) chord.push_back(degree(scale.pitches, root + v.step) + 12 * v.octaves);
    return chord;
}

ScaleGroup groupOf(const ScaleDefinition& scale) {
    ScaleGroup group{scale.name, {}};
    for (int e = 0; e < kEntries; ++e) group.rows[0][size_t(e)] = keyboardKey(scale, e);
    const auto plans = chordSetPlans(scale.harmony);
    for (size_t set = 0; set < plans.size(); ++set) {
        const ChordSetPlan& plan = plans[set];
        for (int e = 0; e < kEntries; ++e) {
            const bool upper = e >= kEntries / 2;
            const int root = plan.climbing ? e : e % (kEntries / 2);
            group.rows[set + 1][size_t(e)] = chordOf(scale, upper ? plan.upper : plan.lower, root);
        }
    }
    return group;
}

}  // namespace

std::vector<ScaleGroup> allScaleGroups() {
    std::vector<ScaleGroup> groups;
    for (const auto& scale : scaleDefinitions()) groups.push_back(groupOf(scale));
    return groups;
}

}  // namespace tonvaro::chords
