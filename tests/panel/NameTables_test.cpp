/*
 * Pins the display names entry by entry, together with the lookup that turns a parameter value
 * into one of them. Key, note and color names are compared in index order, filter and scale names
 * by number as well. The lookup test runs the same values through a longer and a shorter table, so
 * one value can have a name in the first and none in the second.
 */
#include "panel/NameTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace tonvaro {
namespace {

const std::vector<std::string> kTwelve = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

TEST(NameTablesTest, ListsHoldTheirNamesInIndexOrder) {
    EXPECT_EQ(keyNames(), kTwelve);
    EXPECT_EQ(noteNames(), kTwelve);
    EXPECT_EQ(colorNames(), (std::vector<std::string>{"BLACK", "BLUE", "RED", "VIOLET", "GREEN", "CYAN", "YELLOW",
                                                      "PINK", "ORANGE", "WHITE"}));
}

TEST(NameTablesTest, FilterNamesCoverTypesZeroToSeventeen) {
    const NameTable expected = {
        {0, "Off"},         {1, "LP"},          {2, "LP Softclip"},        {3, "LP 4-Pole"},
        {4, "LP 4-Pole Softclip"}, {5, "BP"},   {6, "BP Softclip"},        {7, "BP 4-Pole"},
        {8, "BP 4-Pole Softclip"}, {9, "HP"},   {10, "HP Softclip"},       {11, "HP 4-Pole"},
        {12, "HP 4-Pole Softclip"}, {13, "PEAK"}, {14, "PEAK Softclip"},   {15, "PEAK 4-Pole"},
        {16, "PEAK 4-Pole Softclip"}, {17, "Notch"},
    };
    EXPECT_EQ(filterNames(), expected);
}

TEST(NameTablesTest, ScaleNamesCoverScalesZeroToThirtyFive) {
    const NameTable expected = {
        {0, "Chromatic"},      {1, "Ionian"},          {2, "Dorian"},        {3, "Phrygian"},
        {4, "Lydian"},         {5, "Mixolydian"},      {6, "Aeolian"},       {7, "Locrian"},
        {8, "Harmonic minor"}, {9, "Melodic minor"},   {10, "Major blues"},  {11, "Minor blues"},
        {12, "Diminished"},    {13, "Dom. Diminished"}, {14, "Major penta"}, {15, "Minor penta"},
        {16, "Ionian penta"},  {17, "Dorian penta"},   {18, "Byzantine"},    {19, "Persian"},
        {20, "Oriental"},      {21, "Arabic"},         {22, "Spanish"},      {23, "Gypsy"},
        {24, "Ukrainian"},     {25, "Kata Kumoi"},     {26, "Pelog"},        {27, "Japanese"},
        {28, "Indian"},        {29, "Bass line"},      {30, "Wholetone"},    {31, "Minor 3rds"},
        {32, "Major 3rds"},    {33, "Fourths"},        {34, "Fifths"},       {35, "Octaves"},
    };
    EXPECT_EQ(scaleNames(), expected);
}

// Copies the name out of the pointer, so that a null result compares as nullopt and two names
// compare by their text rather than their address.
std::optional<std::string> text(const std::string* name) { return name ? std::optional(*name) : std::nullopt; }

TEST(NameTablesTest, ValuesFindTheKeyOfTheirIntegerPart) {
    using Name = std::optional<std::string>;
    // The fraction is cut off toward zero: 3.7 finds entry 3 and -0.5 finds entry 0, while -1.0
    // finds nothing. 17.0 is the last filter but lies past the twelve keys. The huge values, NaN
    // and infinity need a range check before any conversion, because casting them to a 32-bit
    // integer is undefined in C++.
    const struct {
        double value;
        Name filter, key;
    } cases[] = {
        {3.0, "LP 4-Pole", "D#"},
        {3.7, "LP 4-Pole", "D#"},
        {-0.5, "Off", "C"},
        {11.99, "HP 4-Pole", "B"},
        {17.0, "Notch", std::nullopt},
        {18.0, std::nullopt, std::nullopt},
        {-1.0, std::nullopt, std::nullopt},
        {1e12, std::nullopt, std::nullopt},
        {-1e12, std::nullopt, std::nullopt},
        {std::nan(""), std::nullopt, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(nameForValue(filterNames(), c.value)), c.filter) << c.value;
        EXPECT_EQ(text(nameForValue(keyNames(), c.value)), c.key) << c.value;
    }
}

}  // namespace
}  // namespace tonvaro
