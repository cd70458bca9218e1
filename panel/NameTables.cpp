/*
 * Holds the screen's name lists and finds a name from a parameter value that arrives as a double.
 * Each list is a function-local static, built on the first call and returned by reference, so
 * later calls cost nothing and share one copy. Both lookups go through integerPart, which turns a
 * value that is not finite or does not fit into a null result.
 */
#include "panel/NameTables.h"

#include <cmath>
#include <optional>

namespace tonvaro {
namespace {

// Copied by keyNames and noteNames on their first call, which therefore has to come after this
// file's statics are set up.
const std::vector<std::string> kTwelveNames = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// The integer part of a value that fits an int32_t, else nothing; a cast of
// anything else would be undefined.
std::optional<int32_t> integerPart(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double whole = std::trunc(value);
    // Both bounds are exact in a double. Truncating first lets 2147483647.9 pass as 2147483647,
    // while 2147483648.0 is refused.
    if (whole < -2147483648.0 || whole > 2147483647.0) return std::nullopt;
    return int32_t(whole);
}

}  // namespace

const std::vector<std::string>& keyNames() {
    static const std::vector<std::string> names = kTwelveNames;
    return names;
}

const std::vector<std::string>& noteNames() {
    static const std::vector<std::string> names = kTwelveNames;
    return names;
}

const std::vector<std::string>& colorNames() {
    static const std::vector<std::string> names = {"BLACK", "BLUE", "RED",  "VIOLET", "GREEN",
                                                   "CYAN",  "YELLOW", "PINK", "ORANGE", "WHITE"};
    return names;
}

const NameTable& filterNames() {
    static const NameTable names = {
        {0, "Off"},
        {1, "LP"},
        {2, "LP Softclip"},
        {3, "LP 4-Pole"},
        {4, "LP 4-Pole Softclip"},
        {5, "BP"},
        {6, "BP Softclip"},
        {7, "BP 4-Pole"},
        {8, "BP 4-Pole Softclip"},
        {9, "HP"},
        {10, "HP Softclip"},
        {11, "HP 4-Pole"},
        {12, "HP 4-Pole Softclip"},
        {13, "PEAK"},
        {14, "PEAK Softclip"},
        {15, "PEAK 4-Pole"},
        {16, "PEAK 4-Pole Softclip"},
        {17, "Notch"},
    };
    return names;
}

const NameTable& scaleNames() {
    static const NameTable names = {
        {0, "Chromatic"},       {1, "Ionian"},         {2, "Dorian"},          {3, "Phrygian"},
        {4, "Lydian"},          {5, "Mixolydian"},     {6, "Aeolian"},         {7, "Locrian"},
        {8, "Harmonic minor"},  {9, "Melodic minor"},  {10, "Major blues"},    {11, "Minor blues"},
        {12, "Diminished"},     {13, "Dom. Diminished"}, {14, "Major penta"},  {15, "Minor penta"},
        {16, "Ionian penta"},   {17, "Dorian penta"},  {18, "Byzantine"},      {19, "Persian"},
        {20, "Oriental"},       {21, "Arabic"},        {22, "Spanish"},        {23, "Gypsy"},
        {24, "Ukrainian"},      {25, "Kata Kumoi"},    {26, "Pelog"},          {27, "Japanese"},
        {28, "Indian"},         {29, "Bass line"},     {30, "Wholetone"},      {31, "Minor 3rds"},
        {32, "Major 3rds"},     {33, "Fourths"},       {34, "Fifths"},         {35, "Octaves"},
    };
    return names;
}

const std::string* nameForValue(const NameTable& names, double value) {
    // The returned pointer reaches into the caller's table, so it lives no longer than `names`
    // does.
    const std::optional<int32_t> key = integerPart(value);
    if (!key) return nullptr;
    const auto found = names.find(*key);
    return found == names.end() ? nullptr : &found->second;
}

const std::string* nameForValue(const std::vector<std::string>& names, double value) {
    const std::optional<int32_t> index = integerPart(value);
    // Truncation goes toward zero, so -0.5 finds index 0 while -1.0 gives null. The sign is tested
    // before the cast to size_t, which would turn a negative index into a huge one.
    if (!index || *index < 0 || size_t(*index) >= names.size()) return nullptr;
    return &names[size_t(*index)];
}

}  // namespace tonvaro
