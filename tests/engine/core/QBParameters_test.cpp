/*
 * Guards the three parameter tables, for parts, the pattern and global settings, which tie a
 * number, a key, a range and a record field together. Lookups go from number or key to a row, and
 * a row then converts values or reads and writes its field in a record of the matching type.
 * Because stored patterns use the keys and the code uses the numbers, the tests pin both down one
 * by one, along with the table order. The last test checks the names of the synth types.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/core/QBParameters.h"

namespace tonvaro {
namespace {

// A number of 0 marks an unused slot, which is how 57 global rows come to 47 real ones.
int realRows(std::span<const one_parameter> rows) {
    int n = 0;
    for (const auto& r : rows) n += r.number != 0;
    return n;
}

TEST(ParameterTables, SizesKeysAndOrder) {
    EXPECT_EQ(QBPartParameterList().size(), 48u);
    EXPECT_EQ(QBPatternParameterList().size(), 22u);
    // A wrong size ends the test here, since the lines below index up to slot 56.
    ASSERT_EQ(QBGlobalParameterList().size(), 57u);
    EXPECT_EQ(realRows(QBGlobalParameterList()), 47);
    for (size_t i = 47; i < 57; ++i) EXPECT_EQ(QBGlobalParameterList()[i].number, 0);

    // Table order is part of the system: walks follow it.
    EXPECT_EQ(QBPartParameterList()[6].number, 30);   // "VEL" follows "PAN"
    EXPECT_EQ(QBPatternParameterList()[1].number, 1033);
    EXPECT_EQ(QBGlobalParameterList()[46].number, 2104);

    std::set<std::string> keys;
    std::set<int> partNumbers;
    for (const auto& r : QBPartParameterList()) {
        EXPECT_EQ(std::strlen(r.key), 3u) << r.key;
        keys.insert(r.key);
        partNumbers.insert(r.number);
    }
    // 48 different numbers with a lowest of 1 and a highest of 48 leave no gap and no duplicate.
    EXPECT_EQ(partNumbers.size(), 48u);
    EXPECT_EQ(*partNumbers.begin(), 1);
    EXPECT_EQ(*partNumbers.rbegin(), 48);
    for (const auto& r : QBPatternParameterList()) EXPECT_EQ(std::strlen(r.key), 4u) << r.key;
    EXPECT_EQ(keys.size(), 48u);
}

TEST(ParameterTables, LookupByNumber) {
    struct Case {
        QBParam address;
        const char* key;  // nullptr: no row
    };
    // Part addresses drop the part: 5 × 64 + 12 finds number 12. The 0x82 codes follow a mapping
    // of their own, where the low byte is not the number: 0x8205 gives "PAN", number 6, and 0x822A
    // gives "LVL", number 5.
    const Case cases[] = {
        {0, nullptr},       {49, nullptr},      {63, nullptr},      {64, nullptr},  // part 1, number 0
        {64 + 49, nullptr}, {5 * 64 + 12, "FFQ"}, {1, "TYP"},       {48, "MCN"},
        {0x8205, "PAN"},    {0x8215, "SND"},    {0x822A, "LVL"},    {0x823F, "MUT"},
        {0x8240, nullptr},  {0x8100, nullptr},  {0x8000, nullptr},  {0xC00, nullptr},
        {0xFFF, nullptr},   {0x42A, nullptr},   {1024, "XGAI"},     {1045, "XCHR"},
        {2053, nullptr},    {2048, "SLMT"},     {2104, "SLHN"},     {2105, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const one_parameter* row = parameterByNumber(c.address);
        if (c.key == nullptr) {
            EXPECT_EQ(row, nullptr);
        } else {
            // Stops before the row is dereferenced when the lookup failed.
            ASSERT_NE(row, nullptr);
            EXPECT_STREQ(row->key, c.key);
        }
    }
    EXPECT_EQ(globalParameterByNumber(0), nullptr);  // empty slots never match
    EXPECT_EQ(partParameterByNumber(0), nullptr);
}

// Stored patterns name parameters by key and the code by number: every key
// sits at its own number, part numbers 1-48 and pattern addresses from 1024.
TEST(ParameterTables, EachKeyAtItsNumber) {
    // Keys are cut out by position, four characters apart: number 5 starts at offset 16, "LVL".
    // The space that ends the first literal keeps this spacing across the join.
    const std::string partKeys =
        "TYP ED1 ED2 PIT LVL PAN AAT ADC ASU ARL AEG FFQ FRS FEN FTY MTY MFQ MDP IFT IFX IFE MFX SND POR "
        "POL COL MUT LST SHF VEL NTL AUT MGR EGR BTS RPT LOO EDK RVS GRO GRT GRV RNV VPD SDL MCS MCR MCN";
    const std::string patternKeys =
        "XGAI XMFT XMFH XMFO XMFX XMFY XSFX XSFP XSFL XPLN XKEY XSCL XRBS XSET XBPM XSWG XARP XARM XARO XARR "
        "XCHT XCHR";
    for (int n = 1; n <= 48; ++n) {
        ASSERT_NE(partParameterByNumber(n), nullptr) << n;
        EXPECT_EQ(partParameterByNumber(n)->key, partKeys.substr(size_t(n - 1) * 4, 3)) << n;
    }
    for (int i = 0; i < 22; ++i) {
        ASSERT_NE(patternParameterByNumber(1024 + i), nullptr) << i;
        // Pattern keys are five characters apart, so address 1038 is entry 14 at offset 70,
        // "XBPM".
        EXPECT_EQ(patternParameterByNumber(1024 + i)->key, patternKeys.substr(size_t(i) * 5, 4)) << i;
    }
    // Global numbers have gaps, such as 2053 and 2054, so they are listed in pairs instead of
    // being counted through.
    const std::pair<int32_t, const char*> globals[] = {
        {2048, "SLMT"}, {2049, "SANI"}, {2050, "SMTR"}, {2051, "SQNT"}, {2052, "SLOK"}, {2055, "SSCO"},
        {2060, "SCHM"}, {2061, "STLK"}, {2062, "SVCR"}, {2063, "SMIM"}, {2064, "SMKM"}, {2065, "SMCH"},
        {2066, "SMCC"}, {2067, "SEXF"}, {2068, "SIAS"}, {2071, "SMET"}, {2072, "SUSP"}, {2073, "SFOL"},
        {2074, "SMVL"}, {2075, "SPLA"}, {2076, "SSKH"}, {2077, "SSKB"}, {2078, "SSKS"}, {2079, "SSKT"},
        {2080, "SSKP"}, {2081, "SSKb"}, {2082, "SSKF"}, {2083, "SSKh"}, {2084, "SSKs"}, {2085, "SSKp"},
        {2086, "SSKk"}, {2087, "SSKg"}, {2088, "SSKr"}, {2089, "SKIN"}, {2090, "SMOR"}, {2093, "SMSY"},
        {2094, "SBAR"}, {2095, "STLP"}, {2096, "STRU"}, {2097, "SLRM"}, {2098, "SLRB"}, {2099, "SRLM"},
        {2100, "SLSS"}, {2101, "SLEN"}, {2102, "SLAX"}, {2103, "SLAY"}, {2104, "SLHN"},
    };
    for (const auto& [address, key] : globals) {
        ASSERT_NE(globalParameterByNumber(address), nullptr) << address;
        EXPECT_STREQ(globalParameterByNumber(address)->key, key) << address;
    }
}

TEST(ParameterTables, LookupByKeyIsExact) {
    ASSERT_NE(patternParameterByKey("XBPM"), nullptr);
    EXPECT_EQ(patternParameterByKey("XBPM")->number, 1038);
    // Letter case has to matter, because global keys such as "SSKB" (2077) and "SSKb" (2081)
    // differ in nothing else.
    EXPECT_EQ(patternParameterByKey("xbpm"), nullptr);
    EXPECT_EQ(patternParameterByKey("XBP"), nullptr);
    ASSERT_NE(partParameterByKey("SDL"), nullptr);
    EXPECT_EQ(partParameterByKey("SDL")->number, 45);
    // Each table is searched alone; a pattern key is unknown among the part rows.
    EXPECT_EQ(partParameterByKey("XBPM"), nullptr);
}

TEST(ParameterTables, RowFigures) {
    const one_parameter* haas = partParameterByNumber(45);
    EXPECT_EQ(haas->kind, kInteger);
    EXPECT_EQ(haas->min, -160.0f);
    EXPECT_EQ(haas->max, 160.0f);
    EXPECT_EQ(haas->step, 10.0f);
    const one_parameter* gain = patternParameterByNumber(1024);
    EXPECT_FLOAT_EQ(gain->def, 0.9f);
    EXPECT_FLOAT_EQ(gain->fineStep, 0.0078125f);
    EXPECT_STREQ(gain->name, "Pattern gain");
    const one_parameter* hue = globalParameterByNumber(2083);
    EXPECT_STREQ(hue->name, "Screem Hue");
    EXPECT_EQ(hue->displayKind, kDisplayNumber);
    EXPECT_EQ(globalParameterByNumber(2048)->displayKind, kDisplaySwitch);
    EXPECT_EQ(globalParameterByNumber(2049)->displayKind, kDisplayList);
    // 16777215 is 2^24 − 1, and a float holds whole numbers up to there exactly, so large type
    // codes such as 0xFF00 pass through unrounded.
    EXPECT_EQ(partParameterByNumber(1)->max, 16777215.0f);
}

TEST(ParameterTables, NormalizedConversions) {
    const one_parameter& bpm = *patternParameterByNumber(1038);
    // Values outside the row's range are limited on the way to 0 to 1, whereas the way back
    // extrapolates, as the pan case shows.
    EXPECT_EQ(plainToNormalized(bpm, 10), 0.0f);
    EXPECT_EQ(plainToNormalized(bpm, 2000), 1.0f);
    // The tempo range starts at 20 and spans 979, so 120 lies 100 / 979, about 0.102, of the way
    // up.
    EXPECT_NEAR(plainToNormalized(bpm, 120), 100.0 / 979.0, 1e-6);
    const one_parameter& pan = *partParameterByNumber(6);
    EXPECT_EQ(normalizedToPlain(pan, 0.5f), 0.0f);
    EXPECT_EQ(normalizedToPlain(pan, 1.5f), 2.0f);  // not clamped
}

// Every row drives its own field: writing a distinct value through the row
// changes exactly that field and reads back the same value.
template <typename Record>
void checkEveryRowDrivesItsField(std::span<const one_parameter> rows) {
    for (const auto& row : rows) {
        if (row.number == 0) continue;
        SCOPED_TRACE(row.key);
        auto record = std::make_unique<Record>();
        // 0.375 is exact in binary, so equality can be tested without a tolerance. Neither value
        // may be the default of another field, or the check on the other rows would fail without
        // any stray write.
        float value = row.kind == kInteger ? 3.0f : 0.375f;
        // A false result means the row does not belong to this record type.
        ASSERT_TRUE(writeParameterField(row, *record, value));
        EXPECT_EQ(readParameterField(row, *record), value);
        for (const auto& other : rows) {
            // Skips unused slots, which have no field, and the row under test, which is meant to
            // hold the value.
            if (other.number == 0 || &other == &row) continue;
            EXPECT_NE(readParameterField(other, *record), value) << "also changed " << other.key;
        }
    }
}

TEST(ParameterTables, EveryRowDrivesItsField) {
    checkEveryRowDrivesItsField<one_part_param>(QBPartParameterList());
    checkEveryRowDrivesItsField<pattern_parameters>(QBPatternParameterList());
    checkEveryRowDrivesItsField<global_settings>(QBGlobalParameterList());
}

TEST(ParameterTables, IntegerRowsTruncateTowardZeroAndSaturate) {
    auto part = std::make_unique<one_part_param>();
    const one_parameter& haas = *partParameterByNumber(45);
    writeParameterField(haas, *part, -12.9f);
    // Truncation gives −12 where rounding down would give −13.
    EXPECT_EQ(part->haasdelay, -12);
    writeParameterField(haas, *part, 1e20f);
    // A plain C++ cast of a float beyond the int range, or of NaN, is undefined, so the write has
    // to settle these cases itself: the limit for 1e20 and 0 for NaN.
    EXPECT_EQ(part->haasdelay, INT32_MAX);
    writeParameterField(haas, *part, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(part->haasdelay, 0);
    const one_parameter& cutoff = *partParameterByNumber(12);
    writeParameterField(cutoff, *part, 0.7f);
    EXPECT_FLOAT_EQ(part->filterCutoff, 0.7f);
    // A row never writes into a record of another table.
    auto pattern = std::make_unique<pattern_parameters>();
    // The row is refused by record type, and the caller learns of it through the return value.
    EXPECT_FALSE(writeParameterField(cutoff, *pattern, 1.0f));
}

TEST(SynthNames, EightyThreeTypes) {
    const auto& names = synthNames();
    EXPECT_EQ(names.size(), 83u);
    EXPECT_EQ(names.at(0), "SAW");
    EXPECT_EQ(names.at(4), "SuperSAW");
    EXPECT_EQ(names.at(51), "Xfm: SAW+Super7");
    EXPECT_EQ(names.at(82), "Reso Noise");
    // With 83 names, the codes run from 0 to 82, so 83 and −1 must be absent.
    EXPECT_EQ(names.count(83), 0u);
    EXPECT_EQ(names.count(-1), 0u);
}

}  // namespace
}  // namespace tonvaro
