#include "panel/ChordName.h"

#include "panel/NameTables.h"
#include "panel/PadChords.h"

namespace tonvaro {

namespace {


// The intervals of a chord above its root, as the naming rules weigh them.
struct ChordMarks {
    bool minor = false, major = false, seventh = false;
    int tritones = 0;
    int marks[12] = {};  // per semitone above the root: 0, 1, or 2 for the upper reading (+11, 13)

    void add(int k) {
        switch (k) {
        case 3:
            if (major) marks[3] = 1;  // a minor third beside a major one is a sharp ninth
            else minor = true;
            break;
        case 4:
            major = true;
            if (minor) {
                minor = false;
                marks[3] = 1;
            }
            break;
        case 6:
            if (minor) {
                tritones = 1;
                marks[6] = 1;
            } else {
                ++tritones;
                marks[6] = seventh ? 2 : 1;
            }
            break;
        case 9: marks[9] = seventh ? 2 : 1; break;
        case 10:
            seventh = true;
            marks[10] = 1;
            break;
        default: marks[k] = 1; break;
        }
    }

    // The marks of semitones 1..11 as one number, semitone j weighing 2^(11 - j).
    int signature() const {
        int d = 0;
        for (int j = 1; j < 12; ++j) d += marks[j] << (11 - j);
        return d;
    }
};

bool endsWithDigit(const std::string& s) { return !s.empty() && s.back() >= '0' && s.back() <= '9'; }
bool endsWith(const std::string& s, char c) { return !s.empty() && s.back() == c; }

void appendAfterDigit(std::string& name, const char* text) {
    if (endsWithDigit(name)) name += ',';
    name += text;
}

void appendQualityAndExtensions(std::string& name, const ChordMarks& c) {
    const int* m = c.marks;
    if (c.minor) {
        name += "m";
        if (m[11]) name += " maj7";
    } else if (m[11]) {
        name += "maj7";
    }
    if (m[10]) name += endsWith(name, '7') ? ",7" : "7";
    if (m[6] == 1) name += "-5";
    if (m[8]) name += "+5";
    if (m[9] == 1) name += endsWith(name, '5') || endsWith(name, '7') ? ",6" : "6";
    if (m[1]) name += "-9";
    if (m[2]) appendAfterDigit(name, "9");
    if (m[3]) name += "+9";
    if (m[5]) appendAfterDigit(name, "11");
    if (c.tritones == 2 || m[6] == 2) name += "+11";
    if (m[9] == 2) appendAfterDigit(name, "13");
}

}  // namespace

std::string chordName(const std::array<int32_t, 4>& voices) {
    const int32_t root = voices[0];
    if (root < 0) return {};
    ChordMarks chord;
    for (int32_t note : voices)
        if (note >= 0) chord.add(((note - root) % 12 + 12) % 12);
    std::string name = noteNames()[std::size_t(root % 12)] + " ";
    const int d = chord.signature();
    if (chord.minor && d == 36) name += "dim";
    else if (!chord.minor && d == 8) name += "aug";
    else appendQualityAndExtensions(name, chord);
    if (!endsWith(name, ' ')) name += ' ';
    return name;
}

std::string nameChordForPad(const QBDSP& engine, int pad) { return chordName(chordForPad(engine, pad)); }

}  // namespace tonvaro
