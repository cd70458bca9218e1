/*
 * Exercises the table that links the 128 MIDI controllers to parameter addresses, together with a
 * parallel table of kinds. The defaults are built in the engine, saved to the unit settings as two
 * 256-byte little-endian blocks, and loaded back into another engine. Loading judges the two
 * blocks separately, so a bad one falls back without discarding the other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/QBDSP.h"
#include "tests/engine/render/MidiTestEngine.h"

namespace tonvaro {
namespace {

// A unit without a front panel: only its saved settings.
struct SettingsUnit : test::MidiTestUnit {
    SettingsUnit() { shown = false; }
};

// Two bytes per controller, low byte first: controller 20 occupies bytes 40 and 41. Controllers
// not listed stay zero.
plist::Data littleEndianTable(std::initializer_list<std::pair<int, uint16_t>> entries, size_t bytes = 256) {
    plist::Data data(bytes, 0);
    for (const auto& [controller, value] : entries) {
        // Short tables are built on purpose; with 10 bytes, controller 20 would need byte 41, so
        // its entry is left out.
        if (size_t(2 * controller + 1) >= bytes) continue;
        data[size_t(2 * controller)] = uint8_t(value);
        data[size_t(2 * controller + 1)] = uint8_t(value >> 8);
    }
    return data;
}

TEST(MidiMap, DefaultsDriveTheUsualSynthControllers) {
    auto e = std::make_unique<QBDSP>();
    // Stale entries show that initialising clears both tables. Controller 5 has no default, so a
    // leftover 99 would also raise the mapped count.
    e->midimap[5] = 99;
    e->midimaptypes[74] = 2;
    e->initMidiMapping();
    const std::pair<int, int> expected[] = {
        {1, 18},  {7, 5},   {10, 6},  {71, 13}, {72, 10},  {73, 7},     {74, 12},    {75, 8},
        {76, 9},  {80, 4},  {81, 24}, {82, 2},  {83, 14},  {84, 3},     {85, 18},    {86, 17},
        {87, 21}, {88, 23}, {102, 1028}, {103, 1029}, {104, 20}, {105, 22}, {106, 1027},
    };
    int mapped = 0;
    for (int cc = 0; cc < 128; ++cc) {
        EXPECT_EQ(e->midimaptypes[cc], 0) << cc;
        if (e->midimap[cc] != 0) ++mapped;
    }
    for (const auto& [cc, address] : expected) EXPECT_EQ(e->midimap[cc], address) << cc;
    EXPECT_EQ(mapped, int(std::size(expected)));
}

TEST(MidiMap, StoredMapRoundTripsThroughTheUnitSettings) {
    auto e = std::make_unique<QBDSP>();
    SettingsUnit unit;
    e->audioUnit = &unit;
    e->initMidiMapping();
    // An address above 255 needs both bytes, so a lost high byte or a swapped order would show.
    e->midimap[20] = 0x8013;
    e->midimaptypes[20] = 2;
    // Controller 74 defaults to 12; a saved zero has to survive loading as a deliberate unmapping.
    e->midimap[74] = 0;
    e->saveMidiMapping();

    const plist::Data* map = unit.settings["midiMapping"].data();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->size(), 256u);
    EXPECT_EQ((*map)[40], 0x13);  // controller 20, little-endian
    EXPECT_EQ((*map)[41], 0x80);
    ASSERT_EQ(unit.settings["midiMappingTypes"].data()->size(), 256u);

    auto restored = std::make_unique<QBDSP>();
    restored->audioUnit = &unit;
    restored->loadMidiMapping();
    for (int cc = 0; cc < 128; ++cc) {
        EXPECT_EQ(restored->midimap[cc], e->midimap[cc]) << cc;
        EXPECT_EQ(restored->midimaptypes[cc], e->midimaptypes[cc]) << cc;
    }
}

TEST(MidiMap, MalformedStoredTablesLeaveTheDefaults) {
    struct Case {
        const char* what;
        plist::Value map, kinds;
        // map7 tells which map was used: a whole stored map has 0 there, the defaults have 5. An
        // unknown kind such as 7 becomes 0 while its mapping is kept.
        uint16_t map20, kind20, map7;
    };
    const plist::Data goodMap = littleEndianTable({{20, 12}});
    const plist::Data goodKinds = littleEndianTable({{20, 1}});
    const Case cases[] = {
        {"both whole", goodMap, goodKinds, 12, 1, 0},
        {"short map", littleEndianTable({{20, 12}}, 255), goodKinds, 0, 1, 5},
        {"long map", littleEndianTable({{20, 12}}, 300), goodKinds, 0, 1, 5},
        {"short kinds", goodMap, littleEndianTable({{20, 1}}, 10), 12, 0, 0},
        {"empty kinds", goodMap, plist::Data{}, 12, 0, 0},
        {"map not data", plist::Value(std::string("x")), goodKinds, 0, 1, 5},
        {"unknown kind", goodMap, littleEndianTable({{20, 7}}), 12, 0, 0},
        {"none stored", plist::Value(), plist::Value(), 0, 0, 5},
    };
    for (const Case& c : cases) {
        auto e = std::make_unique<QBDSP>();
        SettingsUnit unit;
        // A none value means the key is left out of the settings altogether.
        if (!c.map.isNone()) unit.settings["midiMapping"] = c.map;
        if (!c.kinds.isNone()) unit.settings["midiMappingTypes"] = c.kinds;
        e->audioUnit = &unit;
        e->loadMidiMapping();
        EXPECT_EQ(e->midimap[20], c.map20) << c.what;
        EXPECT_EQ(e->midimaptypes[20], c.kind20) << c.what;
        EXPECT_EQ(e->midimap[7], c.map7) << c.what;
    }
}

TEST(MidiMap, WithoutAUnitLoadingGivesTheDefaultsAndSavingNothing) {
    auto e = std::make_unique<QBDSP>();
    // Clearing controller 7 first proves that the 5 seen later comes from loading.
    e->midimap[7] = 0;
    e->saveMidiMapping();  // nowhere to save: no effect, no crash
    e->loadMidiMapping();
    EXPECT_EQ(e->midimap[7], 5);
}

}  // namespace
}  // namespace tonvaro
