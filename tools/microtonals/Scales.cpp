#include "tools/microtonals/Scales.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace tonvaro::microtonals {

namespace {

struct Ratio {
    long num;
    long den;
    double value() const { return double(num) / double(den); }
};

double semitones(double ratio) { return 12.0 * std::log2(ratio); }

const double kOctave = 12.0;
const double kTritave = semitones(3.0);
const double kPureFifth = semitones(1.5);
const double kPythagoreanComma = semitones(531441.0 / 524288.0);  // 3^12 / 2^19
const double kSyntonicComma = semitones(81.0 / 80.0);
const double kSchisma = kPythagoreanComma - kSyntonicComma;

// Pitches (semitones, any octave) folded into one period, the root and
// doubles dropped, sorted, the period appended.
std::vector<double> folded(std::vector<double> pitches, double period) {
    std::vector<double> steps;
    for (double p : pitches) {
        double q = std::fmod(p, period);
        if (q < 0) q += period;
        if (q < 1e-9 || period - q < 1e-9) continue;
        steps.push_back(q);
    }
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end(), [](double a, double b) { return b - a < 1e-9; }), steps.end());
    steps.push_back(period);
    return steps;
}

std::vector<double> fromRatios(const std::vector<Ratio>& ratios, double period = kOctave) {
    std::vector<double> pitches;
    for (const auto& r : ratios) pitches.push_back(semitones(r.value()));
    return folded(pitches, period);
}

// n equal divisions of the period.
std::vector<double> equal(int n, double period = kOctave) {
    std::vector<double> steps;
    for (int k = 1; k <= n; ++k) steps.push_back(period * k / n);
    return steps;
}

// `count` equal steps of the given size; the last is the period.
std::vector<double> equalSteps(double step, int count) {
    std::vector<double> steps;
    for (int k = 1; k <= count; ++k) steps.push_back(step * k);
    return steps;
}

// Degrees of an equal division of the period; the last degree is the period.
std::vector<double> degrees(int divisions, const std::vector<int>& list, double period = kOctave) {
    std::vector<double> steps;
    for (int d : list) steps.push_back(period * d / divisions);
    return steps;
}

// A chain of generators, positions from..to (0 is the root), folded into the
// period: Pythagorean and meantone scales, MOS scales of equal divisions.
std::vector<double> chain(double generator, int from, int to, double period = kOctave) {
    std::vector<double> pitches;
    for (int k = from; k <= to; ++k) pitches.push_back(generator * k);
    return folded(pitches, period);
}

std::vector<double> edoChain(int divisions, int generator, int from, int to) {
    return chain(kOctave * generator / divisions, from, to);
}

// A meantone fifth: pure, narrowed by `fraction` of the syntonic comma.
double meantoneFifth(double fraction) { return kPureFifth - fraction * kSyntonicComma; }

// A closed circle of twelve fifths from C (C-G, G-D, ..., A#-F, F-C), each
// narrowed by the given amount in semitones; the amounts add up to the
// Pythagorean comma, so the circle closes on the octave.
std::vector<double> circle(const std::array<double, 12>& narrowing) {
    const double sum = std::accumulate(narrowing.begin(), narrowing.end(), 0.0);
    if (std::fabs(sum - kPythagoreanComma) > 1e-9) throw std::logic_error("circle of fifths does not close");
    std::vector<double> pitches;
    double pitch = 0;
    for (int k = 0; k < 11; ++k) {
        pitch += kPureFifth - narrowing[k];
        pitches.push_back(pitch);
    }
    return folded(pitches, kOctave);
}

// Fifths around the circle from C, by name; for circle() tempering lists.
enum Fifth { CG, GD, DA, AE, EB, BFs, FsCs, CsGs, GsDs, DsAs, AsF, FC };

std::array<double, 12> tempered(std::initializer_list<std::pair<Fifth, double>> fifths) {
    std::array<double, 12> narrowing{};
    for (auto [fifth, amount] : fifths) narrowing[fifth] = amount;
    return narrowing;
}

// A Greek-style octave species from a tetrachord (three ascending intervals
// that fill a fourth): tetrachord, the 9/8 disjunction, tetrachord.
std::vector<double> tetrachordScale(Ratio a, Ratio b, Ratio c) {
    const double fourth = a.value() * b.value() * c.value();
    if (std::fabs(fourth - 4.0 / 3.0) > 1e-12) throw std::logic_error("tetrachord does not fill a fourth");
    const double lower[] = {1.0, a.value(), a.value() * b.value()};
    std::vector<double> pitches;
    for (double base : {1.0, 1.5}) {
        for (double r : lower) pitches.push_back(semitones(base * r));
    }
    pitches.push_back(semitones(4.0 / 3.0));
    return folded(pitches, kOctave);
}

// Harmonics (or subharmonics) from..2*from relative to the first.
std::vector<double> harmonics(int from, bool under) {
    std::vector<double> pitches;
    for (int h = from + 1; h <= 2 * from; ++h) {
        pitches.push_back(semitones(under ? double(2 * from) / (3 * from - h) : double(h) / from));
    }
    return pitches;
}

// Partch's tonality diamond of an odd limit: every ratio of two of the odd
// identities up to the limit, within one octave.
std::vector<double> diamond(int limit) {
    std::vector<double> pitches;
    for (int o = 1; o <= limit; o += 2) {
        for (int u = 1; u <= limit; u += 2) pitches.push_back(semitones(double(o) / u));
    }
    return folded(pitches, kOctave);
}

// The odd identities up to 11 as an otonal (harmonic) or utonal
// (subharmonic) hexad within one octave.
std::vector<double> hexad(bool under) {
    std::vector<double> pitches;
    for (int identity : {1, 3, 5, 7, 9, 11}) pitches.push_back((under ? -1 : 1) * semitones(identity));
    return folded(pitches, kOctave);
}

// Carlos's non-octave equal steps: the least-squares step for which the
// given step counts approximate 3/2, 5/4 and 6/5.
double carlosStep(int fifth, int majorThird, int minorThird) {
    const double n[] = {double(fifth), double(majorThird), double(minorThird)};
    const double target[] = {kPureFifth, semitones(1.25), semitones(1.2)};
    double numerator = 0, denominator = 0;
    for (int i = 0; i < 3; ++i) {
        numerator += n[i] * target[i];
        denominator += n[i] * n[i];
    }
    return numerator / denominator;
}

// Bohlen-Pierce just scale below the tritave 3/1, its period.
const std::vector<Ratio> kBohlenPierceJust = {{27, 25}, {25, 21}, {9, 7},  {7, 5},   {75, 49}, {5, 3},
                                              {9, 5},   {49, 25}, {15, 7}, {7, 3},  {63, 25}, {25, 9}};
// Degrees of the Lambda mode in the 13-step tritave (steps 2 1 1 2 1 2 1 2 1).
const std::vector<int> kLambda = {2, 3, 4, 6, 7, 9, 10, 12, 13};

std::vector<double> select(const std::vector<double>& steps, const std::vector<int>& degreeList) {
    std::vector<double> out;
    for (int d : degreeList) out.push_back(steps[d - 1]);
    return out;
}

}  // namespace

std::vector<Scale> allScales() {
    std::vector<Scale> list;
    auto add = [&list](std::string name, std::vector<double> steps) {
        list.push_back({std::move(name), std::move(steps)});
    };

    // Equal divisions of the octave (a selection that fits 32 values).
    for (int n : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 29, 31}) {
        add(std::to_string(n) + "-EDO", equal(n));
    }
    // Larger divisions through their chains of fifths.
    add("41-EDO Major", edoChain(41, 24, -1, 5));
    add("53-EDO Major", edoChain(53, 31, -1, 5));
    add("53-EDO Chromatic", edoChain(53, 31, -3, 8));

    // Non-octave equal scales.
    const std::vector<double> bpEqual = equal(13, kTritave);
    add("Bohlen-Pierce", bpEqual);
    add("BP Lambda", select(bpEqual, kLambda));
    const std::vector<double> bpJust = fromRatios(kBohlenPierceJust, kTritave);
    add("Bohlen-Pierce Just", bpJust);
    add("BP Lambda Just", select(bpJust, kLambda));
    // Each listed up to its approximation of 3/2 (9, 11 and 20 steps); the
    // steps are equal, so the scale repeats there too.
    add("Carlos Alpha", equalSteps(carlosStep(9, 5, 4), 9));
    add("Carlos Beta", equalSteps(carlosStep(11, 6, 5), 11));
    add("Carlos Gamma", equalSteps(carlosStep(20, 11, 9), 20));
    add("88 Cents", equalSteps(0.88, 8));

    // Just intonation.
    add("Just Major", fromRatios({{9, 8}, {5, 4}, {4, 3}, {3, 2}, {5, 3}, {15, 8}}));
    add("Just Minor", fromRatios({{9, 8}, {6, 5}, {4, 3}, {3, 2}, {8, 5}, {9, 5}}));
    add("Just Pentatonic", fromRatios({{9, 8}, {5, 4}, {3, 2}, {5, 3}}));
    add("5-Limit Chromatic", fromRatios({{16, 15}, {9, 8}, {6, 5}, {5, 4}, {4, 3}, {45, 32}, {3, 2}, {8, 5},
                                         {5, 3}, {9, 5}, {15, 8}}));
    add("7-Limit Chromatic", fromRatios({{15, 14}, {8, 7}, {6, 5}, {5, 4}, {4, 3}, {7, 5}, {3, 2}, {8, 5},
                                         {5, 3}, {7, 4}, {15, 8}}));
    add("7-Limit Pentatonic", fromRatios({{7, 6}, {4, 3}, {3, 2}, {7, 4}}));
    add("22 Shruti", fromRatios({{256, 243}, {16, 15}, {10, 9}, {9, 8}, {32, 27}, {6, 5}, {5, 4}, {81, 64},
                                 {4, 3}, {27, 20}, {45, 32}, {729, 512}, {3, 2}, {128, 81}, {8, 5}, {5, 3},
                                 {27, 16}, {16, 9}, {9, 5}, {15, 8}, {243, 128}}));
    add("Diamond 5-Limit", diamond(5));
    add("Diamond 7-Limit", diamond(7));
    add("Diamond 9-Limit", diamond(9));
    add("Diamond 11-Limit", diamond(11));
    add("Otonal Hexad 11", hexad(false));
    add("Utonal Hexad 11", hexad(true));

    // Greek tetrachords (Ptolemy's Harmonics), each as tetrachord, tone,
    // tetrachord.
    add("Ptolemy Intense", tetrachordScale({16, 15}, {9, 8}, {10, 9}));
    add("Ptolemy Soft", tetrachordScale({21, 20}, {10, 9}, {8, 7}));
    add("Ptolemy Tonic", tetrachordScale({28, 27}, {8, 7}, {9, 8}));
    add("Ptolemy Equable", tetrachordScale({12, 11}, {11, 10}, {10, 9}));
    add("Ptolemy Ditonic", tetrachordScale({256, 243}, {9, 8}, {9, 8}));
    add("Ptolemy Soft Chrom", tetrachordScale({28, 27}, {15, 14}, {6, 5}));
    add("Ptolemy Int. Chrom", tetrachordScale({22, 21}, {12, 11}, {7, 6}));
    add("Ptolemy Enharmonic", tetrachordScale({46, 45}, {24, 23}, {5, 4}));
    add("Archytas Chromatic", tetrachordScale({28, 27}, {243, 224}, {32, 27}));
    add("Archytas Enharm.", tetrachordScale({28, 27}, {36, 35}, {5, 4}));
    add("Didymus Diatonic", tetrachordScale({16, 15}, {10, 9}, {9, 8}));
    add("Didymus Chromatic", tetrachordScale({16, 15}, {25, 24}, {6, 5}));
    add("Didymus Enharmonic", tetrachordScale({32, 31}, {31, 30}, {5, 4}));
    add("Eratosthenes Chrom", tetrachordScale({20, 19}, {19, 18}, {6, 5}));
    add("Eratosthenes Enh.", tetrachordScale({40, 39}, {39, 38}, {19, 15}));

    // Harmonic and subharmonic series segments, one octave each.
    for (int from : {4, 6, 8, 12, 16}) {
        add("Harmonics " + std::to_string(from) + "-" + std::to_string(2 * from), harmonics(from, false));
    }
    for (int from : {8, 16}) {
        add("Subharmonics " + std::to_string(from) + "-" + std::to_string(2 * from), harmonics(from, true));
    }

    // Pythagorean: chains of pure fifths.
    add("Pythagorean Penta", chain(kPureFifth, 0, 4));
    add("Pythagorean Major", chain(kPureFifth, -1, 5));
    add("Pythagorean 12", chain(kPureFifth, -3, 8));
    add("Pythagorean 17", chain(kPureFifth, -8, 8));

    // Meantones: chains of fifths narrowed by a fraction of the syntonic
    // comma, Eb to G# for twelve notes.
    add("Meantone 1/4", chain(meantoneFifth(1.0 / 4), -3, 8));
    add("Meantone 1/3", chain(meantoneFifth(1.0 / 3), -3, 8));
    add("Meantone 2/7", chain(meantoneFifth(2.0 / 7), -3, 8));
    add("Meantone 1/5", chain(meantoneFifth(1.0 / 5), -3, 8));
    add("Meantone 1/6", chain(meantoneFifth(1.0 / 6), -3, 8));
    add("Meantone 1/4 Major", chain(meantoneFifth(1.0 / 4), -1, 5));
    add("Meantone 1/3 19", chain(meantoneFifth(1.0 / 3), -9, 9));
    add("Meantone 1/4 31", chain(meantoneFifth(1.0 / 4), -15, 15));

    // Well temperaments: closed circles of fifths with some fifths narrowed
    // by comma fractions (negative: widened).
    const double pc = kPythagoreanComma, sc = kSyntonicComma;
    add("Werckmeister III", circle(tempered({{CG, pc / 4}, {GD, pc / 4}, {DA, pc / 4}, {BFs, pc / 4}})));
    add("Werckmeister IV", circle(tempered({{CG, pc / 3}, {DA, pc / 3}, {EB, pc / 3}, {FsCs, pc / 3},
                                            {AsF, pc / 3}, {GsDs, -pc / 3}, {DsAs, -pc / 3}})));
    add("Kirnberger II", circle(tempered({{DA, sc / 2}, {AE, sc / 2}, {FsCs, kSchisma}})));
    add("Kirnberger III", circle(tempered({{CG, sc / 4}, {GD, sc / 4}, {DA, sc / 4}, {AE, sc / 4}, {FsCs, kSchisma}})));
    add("Vallotti", circle(tempered({{FC, pc / 6}, {CG, pc / 6}, {GD, pc / 6}, {DA, pc / 6}, {AE, pc / 6},
                                     {EB, pc / 6}})));
    add("Young II", circle(tempered({{CG, pc / 6}, {GD, pc / 6}, {DA, pc / 6}, {AE, pc / 6}, {EB, pc / 6},
                                     {BFs, pc / 6}})));
    add("Kellner", circle(tempered({{CG, pc / 5}, {GD, pc / 5}, {DA, pc / 5}, {AE, pc / 5}, {BFs, pc / 5}})));
    add("Bach-Lehman", circle(tempered({{FC, pc / 6}, {CG, pc / 6}, {GD, pc / 6}, {DA, pc / 6}, {AE, pc / 6},
                                        {CsGs, pc / 12}, {GsDs, pc / 12}, {DsAs, pc / 12}, {AsF, -pc / 12}})));

    // Maqam-style scales in quarter tones (24 per octave).
    add("Maqam Rast", degrees(24, {4, 7, 10, 14, 18, 21, 24}));
    add("Maqam Bayati", degrees(24, {3, 6, 10, 14, 16, 20, 24}));
    add("Maqam Sikah", degrees(24, {3, 7, 11, 14, 17, 21, 24}));
    add("Maqam Saba", degrees(24, {3, 6, 8, 14, 16, 20, 24}));
    add("Maqam Hijaz", degrees(24, {2, 8, 10, 14, 16, 20, 24}));
    add("Maqam Hijazkar", degrees(24, {2, 8, 10, 14, 16, 22, 24}));
    add("Maqam Nahawand", degrees(24, {4, 6, 10, 14, 16, 22, 24}));
    add("Maqam Kurd", degrees(24, {2, 6, 10, 14, 16, 20, 24}));
    add("Maqam Ajam", degrees(24, {4, 8, 10, 14, 18, 22, 24}));
    add("Maqam Suznak", degrees(24, {4, 7, 10, 14, 16, 22, 24}));

    // Gamelan approximations: pelog as seven tones of 9-EDO (steps 1 1 2 1
    // 1 1 2) and its five-tone modes bem (tones 1 2 3 5 6) and barang (2 3 5
    // 6 7); slendro as five near-equal 7-limit steps.
    add("Pelog 9-EDO", degrees(9, {1, 2, 4, 5, 6, 7, 9}));
    add("Pelog Bem", degrees(9, {1, 2, 5, 6, 9}));
    add("Pelog Barang", degrees(9, {1, 4, 5, 6, 9}));
    add("Slendro 7-Limit", fromRatios({{8, 7}, {21, 16}, {3, 2}, {12, 7}}));

    // Moments of symmetry: chains of one generator in an equal division.
    add("Superpyth[7] 22", edoChain(22, 13, -1, 5));
    add("Porcupine[7] 22", edoChain(22, 3, 0, 6));
    add("Porcupine[8] 22", edoChain(22, 3, 0, 7));
    add("Orwell[9] 22", edoChain(22, 5, 0, 8));
    add("Magic[7] 19", edoChain(19, 6, 0, 6));
    add("Negri[9] 19", edoChain(19, 2, 0, 8));
    add("Hanson[11] 19", edoChain(19, 5, 0, 10));
    add("Sensi[8] 19", edoChain(19, 7, 0, 7));
    add("Meantone[7] 19", edoChain(19, 11, -1, 5));
    add("Meantone[7] 31", edoChain(31, 18, -1, 5));
    add("Mavila[7] 16", edoChain(16, 9, -1, 5));
    add("Mohajira[7] 24", edoChain(24, 7, 0, 6));

    return list;
}

std::string layoutProblem(const Scale& scale) {
    if (scale.name.empty() || scale.name.size() > kMaxNameBytes) return "name empty or longer than 19 bytes";
    if (scale.steps.empty() || scale.steps.size() > kMaxSteps) return "not 1 to 32 steps";
    double previous = 0;
    for (double step : scale.steps) {
        if (!std::isfinite(step) || step <= previous) return "steps not increasing from above 0";
        previous = step;
    }
    return {};
}

}  // namespace tonvaro::microtonals
