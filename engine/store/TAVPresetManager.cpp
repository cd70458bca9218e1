#include "engine/store/TAVPresetManager.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tonvaro {

TAVPresetManager* QBPatterns = nullptr;
std::mutex TAVPresetManager::lockImportPreset;
std::mutex TAVPresetManager::savePatternLock;

namespace {

// Conversions of stored numbers that stay defined for any input: a file may
// hold NaN or values far outside the target's range.
int64_t truncatedToInt64(double x) {
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan(x)) return 0;
    if (x >= kTwoTo63) return std::numeric_limits<int64_t>::max();
    if (x < -kTwoTo63) return std::numeric_limits<int64_t>::min();
    return int64_t(x);
}

float toFloat(double x) {
    if (std::isfinite(x) && std::fabs(x) > double(FLT_MAX)) return x > 0 ? HUGE_VALF : -HUGE_VALF;
    return float(x);
}

// A number goes out as a real, except an integer beyond a float's precision
// (a part-preset id, with its bank in the top bits): its float is only a
// rounding, and writing that would change the id in the file.
bool floatEqualsInteger(float f, int64_t v) {
    if (!(std::fabs(f) < 9223372036854775808.0f)) return false;  // NaN, infinite or out of range
    return float(int64_t(f)) == f && int64_t(f) == v;
}

plist::Value numberValue(const TAVItem& item) {
    const bool floatIsRounding =
        float(item.intValue) == item.floatValue && !floatEqualsInteger(item.floatValue, item.intValue);
    return floatIsRounding ? plist::Value(item.intValue) : plist::Value(double(item.floatValue));
}

}  // namespace

bool TAVPresetManager::isValidCode(int32_t code) {
    if (code < 0) return code > -kScratchSlots;
    if (code < kUserPatterns) return true;
    int32_t bank = code / kBankStride;
    return bank >= 1 && bank <= kFactoryBanks && code % kBankStride < kFactoryPatterns;
}

TAVPresetManager::TAVPreset* TAVPresetManager::presetForCode(int32_t code) {
    if (!isValidCode(code)) return nullptr;
    if (code < 0) return &scratchPresets[-code];
    if (code < kUserPatterns) return &userPresets[code];
    return &bankPresets[code / kBankStride - 1][code % kBankStride];
}

const TAVPresetManager::TAVPreset* TAVPresetManager::presetForCode(int32_t code) const {
    return const_cast<TAVPresetManager*>(this)->presetForCode(code);
}

TAVItem* TAVPresetManager::itemForKey(int32_t code, std::string_view key) {
    return itemForKeyInLocalPreset(presetForCode(code), key);
}

TAVItem* TAVPresetManager::itemForKeyInLocalPreset(TAVPreset* preset, std::string_view key) {
    return preset ? preset->find(key) : nullptr;
}

TAVItem* TAVPresetManager::nextItem(int32_t code, int32_t& index) {
    return nextItemInLocalPreset(presetForCode(code), index);
}

TAVItem* TAVPresetManager::nextItemInLocalPreset(TAVPreset* preset, int32_t& index) {
    return preset ? preset->next(index) : nullptr;
}

TAVItem* TAVPresetManager::addNewItemToPreset(int32_t code, std::string_view key) {
    TAVPreset* preset = presetForCode(code);
    return preset ? preset->add(key) : nullptr;
}

void TAVPresetManager::modifyItem(TAVItem& item, int32_t kind, int64_t intValue, float floatValue,
                                  std::shared_ptr<const std::string> stringValue,
                                  std::shared_ptr<const plist::Data> dataValue) {
    item.type = kind;
    item.intValue = intValue;
    item.floatValue = floatValue;
    item.stringValue = std::move(stringValue);
    item.dataValue = std::move(dataValue);
}

void TAVPresetManager::setItem(TAVPreset* preset, std::string_view key, int32_t kind, int64_t intValue,
                               float floatValue, std::shared_ptr<const std::string> stringValue,
                               std::shared_ptr<const plist::Data> dataValue) {
    if (!preset) return;
    TAVItem* item = preset->find(key);
    if (!item) item = preset->add(key);
    if (item) modifyItem(*item, kind, intValue, floatValue, std::move(stringValue), std::move(dataValue));
}

void TAVPresetManager::setIntegerForKey(int32_t code, std::string_view key, int64_t value) {
    setItem(presetForCode(code), key, TAVItem::kInteger, value, float(value), nullptr, nullptr);
}

void TAVPresetManager::setFloatForKey(int32_t code, std::string_view key, float value) {
    setItem(presetForCode(code), key, TAVItem::kFloat, truncatedToInt64(value), value, nullptr, nullptr);
}

void TAVPresetManager::setStringForKey(int32_t code, std::string_view key, std::string value) {
    setItem(presetForCode(code), key, TAVItem::kString, 0, 0,
            std::make_shared<const std::string>(std::move(value)), nullptr);
}

void TAVPresetManager::setDataForKey(int32_t code, std::string_view key, plist::Data value) {
    setItem(presetForCode(code), key, TAVItem::kData, 0, 0, nullptr,
            std::make_shared<const plist::Data>(std::move(value)));
}

void TAVPresetManager::setNumberForKey(int32_t code, std::string_view key, int64_t intValue, float floatValue) {
    setItem(presetForCode(code), key, TAVItem::kNumber, intValue, floatValue, nullptr, nullptr);
}

void TAVPresetManager::clearPreset(int32_t code) { clearLocalPreset(presetForCode(code)); }

void TAVPresetManager::clearLocalPreset(TAVPreset* preset) {
    if (preset) preset->clear();
}

bool TAVPresetManager::importPreset(int32_t code, const plist::Dictionary& pattern) {
    std::lock_guard lock(lockImportPreset);
    TAVPreset* preset = presetForCode(code);
    if (!preset) return false;
    preset->clear();
    for (const auto& [key, value] : pattern) {
        if (!TAVItem::isValidKey(key)) continue;
        std::shared_ptr<const std::string> text;
        std::shared_ptr<const plist::Data> bytes;
        int32_t kind = TAVItem::kNumber;
        int64_t intValue = 0;
        float floatValue = 0;
        if (auto integer = value.integer()) {
            intValue = *integer;
            floatValue = float(*integer);
        } else if (auto real = value.real()) {
            intValue = truncatedToInt64(*real);
            floatValue = toFloat(*real);
        } else if (auto flag = value.boolean()) {
            intValue = *flag ? 1 : 0;
            floatValue = float(intValue);
        } else if (const std::string* string = value.string()) {
            kind = TAVItem::kString;
            text = std::make_shared<const std::string>(*string);
        } else if (const plist::Data* data = value.data()) {
            kind = TAVItem::kData;
            bytes = std::make_shared<const plist::Data>(*data);
        } else {
            continue;  // arrays, dictionaries and dates have no item form
        }
        // Dictionary keys are unique, so no lookup is needed.
        TAVItem* item = preset->add(key);
        if (!item) break;  // the preset cannot grow any further
        modifyItem(*item, kind, intValue, floatValue, std::move(text), std::move(bytes));
    }
    return true;
}

void TAVPresetManager::importBank(int32_t bank, const plist::Array& patterns) {
    if (bank < 0 || bank > kFactoryBanks) return;
    const int32_t slots = bank == 0 ? kUserPatterns : kFactoryPatterns;
    const int32_t firstCode = bank * kBankStride;
    for (int32_t n = 0; n < slots; ++n) clearPreset(firstCode + n);
    const int32_t imported = int32_t(std::min<std::size_t>(patterns.size(), std::size_t(slots)));
    for (int32_t n = 0; n < imported; ++n) {
        if (const plist::Dictionary* pattern = patterns[std::size_t(n)].dictionary())
            importPreset(firstCode + n, *pattern);
    }
    if (bank > 0) bankCount[bank - 1] = imported;
}

plist::Dictionary TAVPresetManager::exportPreset(int32_t code) const {
    const TAVPreset* preset = presetForCode(code);
    return preset ? exportLocalPreset(*preset) : plist::Dictionary{};
}

plist::Dictionary TAVPresetManager::exportLocalPreset(const TAVPreset& preset) {
    plist::Dictionary pattern;
    for (const TAVItem& item : preset.items()) {
        plist::Value value;
        switch (item.type) {
            case TAVItem::kFloat: value = double(item.floatValue); break;
            case TAVItem::kNumber: value = numberValue(item); break;
            case TAVItem::kInteger: value = item.intValue; break;
            case TAVItem::kString:
                if (item.stringValue) value = *item.stringValue;
                break;
            case TAVItem::kData:
                if (item.dataValue) value = *item.dataValue;
                break;
            default: break;
        }
        if (!value.isNone()) pattern.insert_or_assign(std::string(item.keyView()), std::move(value));
    }
    return pattern;
}

bool TAVPresetManager::copyPreset(const TAVPreset* source, TAVPreset* destination) {
    if (!source || !destination) return false;
    return destination->copyFrom(*source);
}

int32_t TAVPresetManager::patternCount(int32_t bank) const {
    if (bank == 0) return kUserPatterns;
    if (bank < 1 || bank > kFactoryBanks) return 0;
    return bankCount[bank - 1];
}

int32_t TAVPresetManager::getEmptyUserPreset(int32_t start) const {
    const int32_t first = ((start % kUserPatterns) + kUserPatterns) % kUserPatterns;
    for (int32_t i = 0; i < kUserPatterns; ++i) {
        const int32_t slot = (first + i) % kUserPatterns;
        if (isEmptyUserPreset(slot)) return slot;
    }
    return -1;
}

bool TAVPresetManager::isEmptyUserPreset(int32_t slot) const {
    if (slot < 0 || slot >= kUserPatterns) return false;
    const TAVPreset& preset = userPresets[slot];
    return preset.count() == 17 && preset.find("_INIT");
}

bool TAVPresetManager::hasEmptyUserPresets(int32_t count) const {
    int32_t empty = 0;
    for (int32_t slot = 0; slot < kUserPatterns && empty < count; ++slot) {
        if (isEmptyUserPreset(slot)) ++empty;
    }
    return empty >= count;
}

}  // namespace tonvaro
