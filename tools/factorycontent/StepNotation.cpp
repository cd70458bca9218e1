/*
 * Turns the words of a hit row or a note row into step specs numbered from 0. Both readers count
 * every column they accept, rests included, in `written`, but store specs only for columns that
 * start a sound. checkFits must then run before `repeated`, which advances by `written` and would
 * never finish on a row of zero columns. Malformed input leaves as std::invalid_argument without a
 * file or line.
 */
#include "tools/factorycontent/StepNotation.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <stdexcept>

namespace tonvaro::factorycontent {

namespace {

constexpr int32_t kNormal = 100, kAccent = 120, kSoft = 70, kGhost = 45;

// `stroke` is 0 for a single hit, otherwise one less than the number of hits in the roll.
struct Hit {
    int32_t velocity;
    int32_t stroke;
};

std::optional<Hit> hitOf(char c) {
    switch (c) {
        case 'x': return Hit{kNormal, 0};
        case 'X': return Hit{kAccent, 0};
        case 'o': return Hit{kSoft, 0};
        case 'g': return Hit{kGhost, 0};
        case 'r': return Hit{kNormal, 1};
        case 't': return Hit{kNormal, 2};
        case 'R': return Hit{kNormal, 3};
        default: return std::nullopt;
    }
}

void checkFits(std::size_t written, int totalSteps) {
    if (written == 0) throw std::invalid_argument("the row has no steps");
    if (written > std::size_t(totalSteps))
        throw std::invalid_argument("the row has " + std::to_string(written) + " steps, the pattern only " +
                                    std::to_string(totalSteps));
}

// Cyclic repetition of a row of steps written over `written` steps.
std::vector<StepSpec> repeated(const std::vector<StepSpec>& steps, std::size_t written, int totalSteps) {
    std::vector<StepSpec> all;
    for (std::size_t start = 0; start < std::size_t(totalSteps); start += written) {
        for (StepSpec step : steps) {
            // The last copy may be cut short: a 6-step row in a 16-step pattern starts at 0, 6 and
            // 12, and its columns 4 and 5 would then land on 16 and 17, so they are dropped. Only
            // the start is tested; a held note keeps its full length.
            step.step += int(start);
            if (step.step < totalSteps) all.push_back(step);
        }
    }
    return all;
}

// Accepts the whole text or nothing, so trailing characters give nullopt, as does a result outside
// 0..127. The caller turns nullopt into the error message.
std::optional<int> noteNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    if (std::isdigit(static_cast<unsigned char>(text[0]))) {
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    } else {
        static constexpr int kPitchClass[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        const char letter = char(std::toupper(static_cast<unsigned char>(text[0])));
        if (letter < 'A' || letter > 'G') return std::nullopt;
        int pitch = kPitchClass[letter - 'A'];
        std::size_t i = 1;
        // The accidental may leave the octave: Bb1 is (1 + 1) * 12 + 11 - 1 = 34, and Cb4 is 59,
        // one below C4. The range test therefore waits for the finished number.
        if (i < text.size() && text[i] == '#') pitch += 1, ++i;
        else if (i < text.size() && text[i] == 'b') pitch -= 1, ++i;
        int octave = 0;
        auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), octave);
        if (i == text.size() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        value = (octave + 1) * 12 + pitch;
    }
    if (value < 0 || value > 127) return std::nullopt;
    return value;
}

StepSpec noteStep(std::string word, int step) {
    StepSpec wanted;
    wanted.step = step;
    // The mark comes off before the chord is split, so it sets one velocity for all its notes.
    if (word.ends_with('!')) wanted.velocity = kAccent, word.pop_back();
    else if (word.ends_with('?')) wanted.velocity = kSoft, word.pop_back();
    std::size_t slot = 0, start = 0;
    // `<=` lets a trailing '+' through for one more pass: "C3+" leaves an empty note at the end,
    // which is rejected. After a proper last note `start` is size + 1 and the loop ends.
    while (start <= word.size()) {
        const std::size_t plus = std::min(word.find('+', start), word.size());
        const std::optional<int> note = noteNumber(std::string_view(word).substr(start, plus - start));
        if (!note) throw std::invalid_argument("\"" + word + "\" is not a note or chord");
        if (slot == wanted.notes.size()) throw std::invalid_argument("\"" + word + "\" has more than four notes");
        wanted.notes[slot++] = int8_t(*note);
        start = plus + 1;
    }
    return wanted;
}

}  // namespace

std::vector<StepSpec> readHitRow(const std::vector<Token>& words, int totalSteps) {
    std::vector<StepSpec> steps;
    std::size_t written = 0;
    for (const Token& word : words) {
        for (char c : word.text) {
            // Bars are skipped before the count, so they take no step; the count also runs on
            // across words.
            if (c == '|') continue;
            if (c != '.') {
                const std::optional<Hit> hit = hitOf(c);
                if (!hit) throw std::invalid_argument(std::string("'") + c + "' is not a step (use . x X o g r t R)");
                StepSpec step;
                step.step = int(written);
                step.notes[0] = int8_t(kDrumNote);
                step.velocity = hit->velocity;
                step.stroke = hit->stroke;
                steps.push_back(step);
            }
            ++written;
        }
    }
    checkFits(written, totalSteps);
    return repeated(steps, written, totalSteps);
}

std::vector<StepSpec> readNoteRow(const std::vector<Token>& words, int totalSteps) {
    std::vector<StepSpec> steps;
    std::size_t written = 0;
    // A bar leaves this unchanged, so a note can be held across it.
    bool holding = false;  // the last step written is a note that '-' may lengthen
    for (const Token& word : words) {
        if (word.text == "|") continue;
        if (word.text == "-") {
            // Refused at the start of a row and after a rest. The test also guarantees that
            // steps.back() exists. A hold takes a column without adding a spec: "C2 - ." gives one
            // spec and three columns.
            if (!holding) throw std::invalid_argument("'-' must follow a note");
            steps.back().length += 1;
        } else if (word.text == ".") {
            holding = false;
        } else {
            steps.push_back(noteStep(word.text, int(written)));
            holding = true;
        }
        ++written;
    }
    checkFits(written, totalSteps);
    return repeated(steps, written, totalSteps);
}

}  // namespace tonvaro::factorycontent
