/*
 * Checks the preset store, which maps integer codes to presets: ordered lists of items with short
 * keys and typed values. Items enter through the setters or by importing property list
 * dictionaries, and leave through lookup, iteration or export. Codes 0 to 255 are the user bank,
 * bank * 4096 + n with n below 100 covers banks 1 to 4, and -1 to -9 are single presets. The
 * remaining tests cover growth and its limit, bank imports, the search for an unused user slot,
 * and copying into the engine's own preset.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "engine/core/QBDSP.h"
#include "engine/store/TAVPresetManager.h"

namespace tonvaro {
namespace {

using plist::Array;
using plist::Data;
using plist::Dictionary;
using plist::Value;

// Each test gets a new store, so presets filled by one test are not seen by the next.
class TAVPresetManagerTest : public ::testing::Test {
protected:
    std::unique_ptr<TAVPresetManager> store = std::make_unique<TAVPresetManager>();
};

std::string keyOf(int i) { return "k" + std::to_string(i); }

TEST_F(TAVPresetManagerTest, EveryValidCodeHasItsOwnPresetAndNoOtherCodeHasOne) {
    std::set<const TAVPreset*> seen;
    auto expectOwnPreset = [&](int32_t code) {
        const TAVPreset* preset = store->presetForCode(code);
        ASSERT_NE(preset, nullptr) << code;
        // The insertion fails if two codes lead to the same preset, so this catches overlapping
        // slots as well as missing ones.
        EXPECT_TRUE(seen.insert(preset).second) << code;
        EXPECT_EQ(preset->max_count(), 50);
        EXPECT_EQ(preset->count(), 0);
    };
    for (int32_t n = 0; n < 256; ++n) expectOwnPreset(n);
    for (int32_t bank = 1; bank <= 4; ++bank)
        for (int32_t n = 0; n < 100; ++n) expectOwnPreset(bank * 4096 + n);
    for (int32_t n = -1; n >= -9; --n) expectOwnPreset(n);
    // 256 user presets, 4 * 100 bank presets and 9 negative codes make 665.
    EXPECT_EQ(seen.size(), 665u);

    // Codes outside the table, including those whose masked index would land
    // past an array: the plug-in's own slot, song positions, bank 0 or 5.
    for (int32_t code : {256, 300, 2047, 2048, 2048 + 5, 4095, 4096 + 100, 4096 + 2048 + 1, 5 * 4096, 20 * 4096, -10,
                         -1000, -100, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(store->presetForCode(code), nullptr);
        // Setting through a code without a preset must do nothing at all. The codes include the
        // first ones past a range, such as 4196 (number 100 in bank 1), 20480 (bank 5) and -10.
        store->setIntegerForKey(code, "XBPM", 1);
        EXPECT_EQ(store->itemForKey(code, "XBPM"), nullptr);
        EXPECT_EQ(store->addNewItemToPreset(code, "XBPM"), nullptr);
        EXPECT_FALSE(store->importPreset(code, {{"XBPM", 1}}));
        EXPECT_TRUE(store->exportPreset(code).empty());
        int32_t index = 0;
        EXPECT_EQ(store->nextItem(code, index), nullptr);
        store->clearPreset(code);
    }
}

TEST_F(TAVPresetManagerTest, SettersFillEveryValueField) {
    const Data bytes{1, 2, 3};
    store->setIntegerForKey(7, "0TYP", 65535);
    store->setFloatForKey(7, "0PIT", -2.75f);
    store->setStringForKey(7, "XNAM", "Beat");
    store->setDataForKey(7, "0zVL", bytes);
    // A number item takes its integer and its float separately and derives neither from the other,
    // hence 3 next to 3.5.
    store->setNumberForKey(7, "0PAN", 3, 3.5f);

    struct Expected {
        const char* key;
        int32_t kind;
        int64_t intValue;
        float floatValue;
    };
    // The integer and float kinds fill both numeric fields. The float is truncated toward zero, so
    // -2.75 gives -2 and not -3.
    for (const Expected& e : {Expected{"0TYP", TAVItem::kInteger, 65535, 65535.0f},
                              Expected{"0PIT", TAVItem::kFloat, -2, -2.75f}, Expected{"XNAM", TAVItem::kString, 0, 0},
                              Expected{"0zVL", TAVItem::kData, 0, 0}, Expected{"0PAN", TAVItem::kNumber, 3, 3.5f}}) {
        SCOPED_TRACE(e.key);
        const TAVItem* item = store->findItemForKey(7, e.key);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->type, e.kind);
        EXPECT_EQ(item->intValue, e.intValue);
        EXPECT_EQ(item->floatValue, e.floatValue);
        EXPECT_EQ(item->stringValue != nullptr, e.kind == TAVItem::kString);
        EXPECT_EQ(item->dataValue != nullptr, e.kind == TAVItem::kData);
    }
    EXPECT_EQ(*store->itemForKey(7, "XNAM")->stringValue, "Beat");
    EXPECT_EQ(*store->itemForKey(7, "0zVL")->dataValue, bytes);

    // Changing a kind in place drops the old string.
    store->setIntegerForKey(7, "XNAM", 1);
    EXPECT_EQ(store->itemForKey(7, "XNAM")->stringValue, nullptr);
    // Five keys were set and one of them twice; a second item for "XNAM" would make six.
    EXPECT_EQ(store->presetForCode(7)->count(), 5);

    // Floats far outside the integer range, and NaN, keep a defined integer.
    store->setFloatForKey(7, "big", 1e30f);
    store->setFloatForKey(7, "nan", NAN);
    // Converting a float beyond the integer range is undefined in C++, so the value has to be
    // clamped first. 1e30 is far above the limit of about 9.2e18, and NaN becomes 0.
    EXPECT_EQ(store->itemForKey(7, "big")->intValue, INT64_MAX);
    EXPECT_EQ(store->itemForKey(7, "nan")->intValue, 0);
}

TEST_F(TAVPresetManagerTest, KeysMustFitTheItemField) {
    store->setIntegerForKey(-3, "1234567", 7);  // 7 characters: the limit
    store->setIntegerForKey(-3, "12345678", 8);
    // The explicit length keeps the zero byte inside the key. Such a key has to be refused,
    // because a zero-terminated field would cut it down to "ab".
    store->setIntegerForKey(-3, std::string_view("ab\0cd", 5), 5);
    EXPECT_EQ(store->presetForCode(-3)->count(), 1);
    EXPECT_EQ(store->itemForKey(-3, "1234567")->intValue, 7);
    EXPECT_EQ(store->itemForKey(-3, "12345678"), nullptr);
    EXPECT_EQ(store->addNewItemToPreset(-3, "12345678"), nullptr);

    // Unusable keys are left out one by one; the rest of the dictionary is still imported.
    store->importPreset(-3, {{"XNAM", "x"}, {"toolongkey", 1}, {std::string("a\0b", 3), 2}});
    EXPECT_EQ(store->exportPreset(-3), (Dictionary{{"XNAM", "x"}}));
}

TEST_F(TAVPresetManagerTest, FiftyFirstItemDoublesTheCapacityAndKeepsOrder) {
    for (int i = 0; i < 51; ++i) store->setIntegerForKey(12, keyOf(i), i);
    const TAVPreset* preset = store->presetForCode(12);
    EXPECT_EQ(preset->count(), 51);
    // The first 50 items fill the initial capacity, and item 51 doubles it from 50 to 100.
    EXPECT_EQ(preset->max_count(), 100);

    // Setting an existing key changes it in place.
    store->setIntegerForKey(12, keyOf(20), 2000);
    EXPECT_EQ(preset->count(), 51);

    // The index is the caller's cursor. It moves past each returned item, stays at 51 once the end
    // is reached, and a negative value is refused without being changed.
    int32_t index = 0;
    for (int i = 0; i < 51; ++i) {
        const TAVItem* item = store->nextItem(12, index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->keyView(), keyOf(i));
        EXPECT_EQ(item->intValue, i == 20 ? 2000 : i);
    }
    EXPECT_EQ(store->nextItem(12, index), nullptr);
    EXPECT_EQ(index, 51);
    int32_t negative = -1;
    EXPECT_EQ(store->nextItem(12, negative), nullptr);
    EXPECT_EQ(negative, -1);

    store->clearPreset(12);
    // The pointer obtained before clearing still refers to the same slot; clearing empties the
    // preset and returns its capacity to 50.
    EXPECT_EQ(preset->count(), 0);
    EXPECT_EQ(preset->max_count(), 50);
    EXPECT_EQ(store->itemForKey(12, keyOf(0)), nullptr);
}

TEST_F(TAVPresetManagerTest, AHostileDictionaryCannotGrowAPresetWithoutBound) {
    Dictionary huge;
    // Running up to and including the limit gives exactly one entry more than a preset can hold.
    for (int i = 0; i <= TAVPreset::kMaxCapacity; ++i) huge.emplace(keyOf(i), i);
    // The import still counts as successful although the last entry found no room, so true does
    // not mean that every entry was stored.
    EXPECT_TRUE(store->importPreset(-7, huge));
    EXPECT_EQ(store->presetForCode(-7)->count(), TAVPreset::kMaxCapacity);

    // The full preset takes no more items; what it holds stays.
    store->setIntegerForKey(-7, "new", 1);
    EXPECT_EQ(store->itemForKey(-7, "new"), nullptr);
    EXPECT_EQ(store->presetForCode(-7)->count(), TAVPreset::kMaxCapacity);
}

TEST_F(TAVPresetManagerTest, ImportAndExportKeepTheStoredForms) {
    const Data column{0x05, 0x05, 0x64};
    const Dictionary file{
        {"XNAM", "Groove"}, {"0zVL", column}, {"0TYP", 7},        {"0PIT", 0.25}, {"_INIT", true},
        {"arr", Array{1}},  {"dic", Dictionary{}}, {"dat", plist::Date{5}}, {"huge", 1e300}, {"nan", NAN},
        {"0pid", int64_t(3) << 48 | 1},
    };
    ASSERT_TRUE(store->importPreset(3, file));
    // 11 entries minus the array, the dictionary and the date leave 8.
    EXPECT_EQ(store->presetForCode(3)->count(), 8);  // arrays, dictionaries and dates have no item form

    const TAVItem* integer = store->itemForKey(3, "0TYP");
    EXPECT_EQ(integer->type, TAVItem::kNumber);
    EXPECT_EQ(integer->intValue, 7);
    EXPECT_EQ(integer->floatValue, 7.0f);
    EXPECT_EQ(store->itemForKey(3, "_INIT")->intValue, 1);
    EXPECT_EQ(store->itemForKey(3, "huge")->intValue, INT64_MAX);
    // The largest float is about 3.4e38, so 1e300 becomes infinity while the integer field is
    // clamped.
    EXPECT_TRUE(std::isinf(store->itemForKey(3, "huge")->floatValue));
    EXPECT_EQ(store->itemForKey(3, "nan")->intValue, 0);

    // A number comes back as a real, an integer item as an integer.
    store->setIntegerForKey(3, "1TYP", 9);
    Dictionary exported = store->exportPreset(3);
    // An imported integer becomes a number item and is exported as a real, and likewise a boolean
    // true comes back as 1.0. Code comparing exported presets must expect this change of type.
    EXPECT_EQ(exported.at("0TYP"), Value(7.0));
    EXPECT_EQ(exported.at("1TYP"), Value(9));
    EXPECT_EQ(exported.at("0PIT"), Value(0.25));
    EXPECT_EQ(exported.at("XNAM"), Value("Groove"));
    EXPECT_EQ(exported.at("0zVL"), Value(column));
    EXPECT_EQ(exported.at("_INIT"), Value(1.0));
    // A float cannot hold this id: it goes out as the integer it came in as.
    EXPECT_EQ(exported.at("0pid"), Value(int64_t(3) << 48 | 1));

    // Importing again replaces everything.
    store->importPreset(3, {{"XNAM", "Other"}});
    EXPECT_EQ(store->exportPreset(3), (Dictionary{{"XNAM", "Other"}}));
}

TEST_F(TAVPresetManagerTest, ExportLetsALaterItemWinAndSkipsMissingValues) {
    TAVPreset preset;
    // add appends without looking for an equal key, so "0PIT" is in the list twice here and the
    // later item decides. "XNAM" is a string item without a string, so it has no value to export.
    TAVPresetManager::modifyItem(*preset.add("XNAM"), TAVItem::kString, 0, 0, nullptr, nullptr);
    TAVPresetManager::modifyItem(*preset.add("0PIT"), TAVItem::kFloat, 0, 1.5f, nullptr, nullptr);
    TAVPresetManager::modifyItem(*preset.add("0PIT"), TAVItem::kInteger, 4, 4, nullptr, nullptr);
    EXPECT_EQ(TAVPresetManager::exportLocalPreset(preset), (Dictionary{{"0PIT", 4}}));
}

TEST_F(TAVPresetManagerTest, ImportBankFillsAndCountsBanks) {
    Array many;
    for (int i = 0; i < 130; ++i) many.emplace_back(Dictionary{{"XNAM", "P" + std::to_string(i)}});
    store->importBank(2, many);
    // 130 entries go into 100 slots: the first hundred are kept, so the last slot holds "P99".
    EXPECT_EQ(store->patternCount(2), 100);
    EXPECT_EQ(*store->itemForKey(2 * 4096 + 99, "XNAM")->stringValue, "P99");

    // Importing replaces the whole bank, so an empty array clears what was there.
    store->importBank(2, {});
    EXPECT_EQ(store->patternCount(2), 0);
    EXPECT_EQ(store->presetForCode(2 * 4096)->count(), 0);

    // User bank: slots past the array stay empty; an entry that is no
    // dictionary leaves its slot empty but keeps the others in place.
    store->setStringForKey(200, "XNAM", "old");
    Array ten(10, Value(Dictionary{{"XNAM", "U"}}));
    ten[4] = Value("not a pattern");
    store->importBank(0, ten);
    // The user bank reports all its 256 slots even though only ten entries were given, whereas the
    // other banks count what was imported.
    EXPECT_EQ(store->patternCount(0), 256);
    EXPECT_EQ(store->presetForCode(4)->count(), 0);
    EXPECT_EQ(store->presetForCode(9)->count(), 1);
    for (int32_t n = 10; n < 256; ++n) EXPECT_EQ(store->presetForCode(n)->count(), 0) << n;

    for (int32_t bank : {-1, 5}) {
        store->importBank(bank, many);
        EXPECT_EQ(store->patternCount(bank), 0);
    }
}

TEST_F(TAVPresetManagerTest, EmptyUserSlotHoldsTheUnchangedInitialPattern) {
    // One "_INIT" entry and 16 keys make 17 items, the size by which an untouched slot is
    // recognised.
    Dictionary initial{{"_INIT", true}};
    for (int i = 0; i < 16; ++i) initial[keyOf(i)] = i;
    Dictionary changed = initial;
    changed["extra"] = 1;

    // All slots hold no items at this point, and still none is offered: a free slot is one with
    // the initial pattern, not a blank one. Starts outside 0 to 255 are accepted and find nothing
    // either.
    for (int32_t start : {250, 3, -6, 1000}) EXPECT_EQ(store->getEmptyUserPreset(start), -1) << start;
    store->importPreset(3, initial);
    store->importPreset(4, changed);  // 18 items: the user changed it
    store->importPreset(200, Dictionary{{"XNAM", "x"}});
    EXPECT_EQ(store->getEmptyUserPreset(250), 3);  // wraps from 255 to 0
    // Slot 4 has 18 items and slot 200 only one, so the search passes both and goes round to 3.
    EXPECT_EQ(store->getEmptyUserPreset(4), 3);
    EXPECT_EQ(store->getEmptyUserPreset(3), 3);
}

TEST_F(TAVPresetManagerTest, CopyGrowsTheDestinationAndSharesValues) {
    for (int i = 0; i < 120; ++i) store->setIntegerForKey(-1, keyOf(i), i);
    store->setDataForKey(-1, "0zN0", Data(200, 7));
    auto engine = QBDSP::create();
    EXPECT_EQ(engine->au_preset.max_count(), 50);
    ASSERT_TRUE(TAVPresetManager::copyPreset(store->presetForCode(-1), &engine->au_preset));
    EXPECT_EQ(engine->au_preset.count(), 121);
    // 121 items do not fit into 50 or 100, so the capacity doubles twice, to 200.
    EXPECT_EQ(engine->au_preset.max_count(), 200);
    EXPECT_EQ(TAVPresetManager::exportLocalPreset(engine->au_preset), store->exportPreset(-1));
    // Compares the pointers and not the bytes: the copy refers to the same data block, so that
    // block must not be changed in place through either preset.
    EXPECT_EQ(TAVPresetManager::itemForKeyInLocalPreset(&engine->au_preset, "0zN0")->dataValue,
              store->itemForKey(-1, "0zN0")->dataValue);

    // A null on either side must make the copy fail without touching the other preset.
    EXPECT_FALSE(TAVPresetManager::copyPreset(nullptr, &engine->duduva_preset));
    EXPECT_FALSE(TAVPresetManager::copyPreset(&engine->au_preset, nullptr));
    int32_t index = 0;
    EXPECT_EQ(TAVPresetManager::nextItemInLocalPreset(nullptr, index), nullptr);
}

}  // namespace
}  // namespace tonvaro
