#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/store/TAVItem.h"
#include "engine/store/TAVPreset.h"
#include "platform/plist/Value.h"

namespace tonvaro {

// Every pattern the process knows, as item lists: the user bank of 256
// slots, four factory banks of up to 100 patterns and the scratch slots -1 to
// -9. One instance per process (QBPatterns), used from the main thread; only
// importPreset() locks, so that a host-state restore on the host's thread
// and an import on the main thread do not interleave.
//
// Preset codes: 0-255 user patterns; bank × 4096 + n (bank 1-4, n 0-99)
// factory patterns; -1 to -9 scratch slots. Every other code names no preset:
// lookups give null, setters and imports do nothing. The plug-in's own slot
// (kAuPresetCode) is the engine's au_preset, passed to the "LocalPreset"
// operations directly; saving stages it in kAuStagingCode.
class TAVPresetManager {
public:
    using TAVPreset = tonvaro::TAVPreset;

    static constexpr int32_t kUserPatterns = 256;
    static constexpr int32_t kFactoryBanks = 4;
    static constexpr int32_t kFactoryPatterns = 100;
    static constexpr int32_t kScratchSlots = 10;  // entry 0 is never addressed
    static constexpr int32_t kBankStride = 4096;
    static constexpr int32_t kAuPresetCode = -1000;
    static constexpr int32_t kAuStagingCode = -8;

    TAVPresetManager() = default;
    TAVPresetManager(const TAVPresetManager&) = delete;
    TAVPresetManager& operator=(const TAVPresetManager&) = delete;

    static bool isValidCode(int32_t code);
    // The preset of a code, or null for a code outside the table above.
    TAVPreset* presetForCode(int32_t code);
    const TAVPreset* presetForCode(int32_t code) const;

    // The first item in use with this key (byte-wise), or null.
    TAVItem* itemForKey(int32_t code, std::string_view key);
    TAVItem* findItemForKey(int32_t code, std::string_view key) { return itemForKey(code, key); }
    static TAVItem* itemForKeyInLocalPreset(TAVPreset* preset, std::string_view key);
    // The item at `index`, and the index moved on; null once past the items.
    TAVItem* nextItem(int32_t code, int32_t& index);
    static TAVItem* nextItemInLocalPreset(TAVPreset* preset, int32_t& index);

    // Appends an item with the key (duplicates are not checked); null when the
    // code or the key is invalid or the item array cannot grow.
    TAVItem* addNewItemToPreset(int32_t code, std::string_view key);
    // Replaces all five value fields of an item.
    static void modifyItem(TAVItem& item, int32_t kind, int64_t intValue, float floatValue,
                           std::shared_ptr<const std::string> stringValue,
                           std::shared_ptr<const plist::Data> dataValue);

    // Change the item with the key in place, or add one; nothing happens when
    // no item can be added.
    void setIntegerForKey(int32_t code, std::string_view key, int64_t value);
    void setFloatForKey(int32_t code, std::string_view key, float value);
    void setStringForKey(int32_t code, std::string_view key, std::string value);
    void setDataForKey(int32_t code, std::string_view key, plist::Data value);
    void setNumberForKey(int32_t code, std::string_view key, int64_t intValue, float floatValue);

    void clearPreset(int32_t code);
    static void clearLocalPreset(TAVPreset* preset);

    // Replaces the preset with the dictionary's entries: data, numbers
    // (booleans count as numbers) and strings become items; other values, and
    // keys that do not fit an item, are skipped. False for an invalid code.
    bool importPreset(int32_t code, const plist::Dictionary& pattern);
    // Clears a bank (0 the user bank, 1-4 a factory bank) and imports the
    // array's first dictionaries into it; an entry that is no dictionary
    // leaves its slot empty. Other banks are ignored.
    void importBank(int32_t bank, const plist::Array& patterns);

    // The pattern dictionary of a preset: floats and numbers as reals,
    // integers as integers, strings and data as they are; a later item with a
    // key replaces an earlier one. A number holding an integer that a float
    // cannot hold exactly goes out as that integer. Empty for an invalid code.
    plist::Dictionary exportPreset(int32_t code) const;
    static plist::Dictionary exportLocalPreset(const TAVPreset& preset);
    // Makes the destination hold the source's items; nothing when either is
    // missing or the destination cannot grow. False in those cases.
    static bool copyPreset(const TAVPreset* source, TAVPreset* destination);

    // 256 for bank 0, the imported count for banks 1-4, 0 for other banks.
    int32_t patternCount(int32_t bank) const;
    // The first user slot from `start` upwards (wrapping at 256) that holds
    // the unchanged initial pattern (17 items, one of them "_INIT"), or -1.
    int32_t getEmptyUserPreset(int32_t start) const;
    // Whether user slot 0-255 holds the unchanged initial pattern.
    bool isEmptyUserPreset(int32_t slot) const;
    // Whether at least `count` user slots are empty (always for 0 or less).
    bool hasEmptyUserPresets(int32_t count) const;

    // Held by importPreset() for its whole run.
    static std::mutex lockImportPreset;
    // Serialises pattern saving (taken after the host-state lock, before the
    // sample pool's catalogue locks).
    static std::mutex savePatternLock;

private:
    static void setItem(TAVPreset* preset, std::string_view key, int32_t kind, int64_t intValue, float floatValue,
                        std::shared_ptr<const std::string> stringValue, std::shared_ptr<const plist::Data> dataValue);

    int32_t bankCount[kFactoryBanks] = {};
    TAVPreset userPresets[kUserPatterns];
    TAVPreset bankPresets[kFactoryBanks][kFactoryPatterns];
    TAVPreset scratchPresets[kScratchSlots];
};

// The process's pattern store, created by the shared-content loader; it lives
// until the process ends.
extern TAVPresetManager* QBPatterns;

}  // namespace tonvaro
