/*
 * Builds the rows of the panels' selection lists (sounds, samples, presets, patterns, songs and
 * effect types) from property-list data, folder listings and name tables. Lists with two levels
 * work as a pair: a folder function gives each row a tag, and the matching item function takes
 * that tag back to choose what to list. The tags are therefore a contract between the two, and
 * their number ranges must change together. Small readers at the top turn missing or mistyped data
 * into empty text, no number or no array, so incomplete data usually shortens a list instead of
 * stopping it.
 */
#include "panel/ItemLists.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/render/QBIFX.h"
#include "engine/store/PatternCodes.h"
#include "panel/MuteString.h"
#include "panel/SelectionRows.h"
#include "panel/ScreenText.h"

namespace tonvaro {
namespace {

const plist::Value* field(const plist::Value& node, std::string_view key) {
    return node.isDictionary() ? node.find(key) : nullptr;
}

std::string textOf(const plist::Value& node, std::string_view key) {
    const plist::Value* value = field(node, key);
    return value && value->string() ? *value->string() : std::string();
}

// Accepts a whole number, or a real one cut toward zero, so 3.7 reads as 3. The finite and size
// tests keep the cast within what int64_t can hold, since converting a larger value is undefined.
std::optional<int64_t> integerOf(const plist::Value& node, std::string_view key) {
    const plist::Value* value = field(node, key);
    if (!value) return std::nullopt;
    if (auto i = value->integer()) return i;
    if (auto n = value->number(); n && std::isfinite(*n) && std::abs(*n) < 9e15) return int64_t(*n);
    return std::nullopt;
}

// Takes a null node, so the result of a failed group lookup can be passed straight in.
const plist::Array* itemsOf(const plist::Value* node) {
    const plist::Value* items = node ? field(*node, "I") : nullptr;
    return items ? items->array() : nullptr;
}

// The catalogue group keyed by a number, written in decimal.
const plist::Value* soundGroup(const plist::Value& soundList, int64_t key) {
    return soundList.isDictionary() ? soundList.find(std::to_string(key)) : nullptr;
}

// The catalogue's numeric keys in ascending order.
std::vector<int64_t> groupKeys(const plist::Value& soundList) {
    std::vector<int64_t> keys;
    if (const plist::Dictionary* groups = soundList.dictionary())
        for (const auto& [key, group] : *groups) {
            char* end = nullptr;
            const long long number = std::strtoll(key.c_str(), &end, 10);
            // The whole key must be a number: "12a" stops at the "a" and is left out. An empty key
            // would pass the end test, hence the separate check.
            if (end && *end == 0 && !key.empty()) keys.push_back(number);
        }
    // Sorting the numbers puts 9 before 10, which text order would not.
    std::sort(keys.begin(), keys.end());
    return keys;
}

void markSaved(ListRow& row, int32_t savedType) {
    if (row.tag == savedType) row.text += kSavedMark;
}

// The oscillator list's 83 types fall in 11 groups.
bool endsOscillatorGroup(size_t rowNumber) {
    // Only ten ends are listed for the eleven groups, because no separator is wanted after the
    // last one.
    static const std::set<size_t> groupEnds = {5, 7, 12, 17, 24, 34, 69, 73, 77, 81};
    return groupEnds.count(rowNumber) != 0;
}

// Banks count from 1 here, so 1 gives "A" and 2 gives "B"; values outside 1 to 26 are pulled to
// the nearest end. factoryBank below counts from 0 instead.
char bankLetter(int32_t bank) { return char('A' + std::clamp(bank, 1, 26) - 1); }

const plist::Array* factoryBank(const plist::Value& factoryPresets, int n) {
    const plist::Value* bank = field(factoryPresets, std::string(1, char('A' + n)));
    return bank ? bank->array() : nullptr;
}

// The format in `unnamed` must take exactly one int. It gets the 0-based position, so a nameless
// first preset shows number 0.
void addPresetRows(RowList& rows, const plist::Array& presets, const char* unnamed, const auto& tagOf) {
    for (size_t j = 0; j < presets.size(); ++j) {
        std::string name = textOf(presets[j], "NAME");
        if (name.empty()) name = screenText(unnamed, int(j));
        rows.add(std::move(name), tagOf(int64_t(j)));
    }
}

// The dividers are given as type numbers, not row positions, so they stay with their type if the
// table grows.
RowList typeRows(const NameTable& names, int32_t savedType, std::initializer_list<int32_t> dividersAfter) {
    RowList rows;
    for (const auto& [type, name] : names) {
        markSaved(rows.add(name, type), savedType);
        if (std::find(dividersAfter.begin(), dividersAfter.end(), type) != dividersAfter.end()) rows.addSeparator();
    }
    return rows;
}

}  // namespace

// A fixed head of rows comes first, then the catalogue's groups in number order. The tag of the
// chosen row is what soundItemRows looks up as a group.
RowList sampleFolderRows(const plist::Value& soundList, bool dividerBeforeUserGroup) {
    RowList rows;
    rows.add("Samples", kUserSampleTag);
    rows.add("Open", kOpenGroupTag);
    rows.addSeparator();
    if (const plist::Value* synth = soundGroup(soundList, kSynthGroupTag)) rows.add(textOf(*synth, "N"), 0);
    rows.add("Wave", kWavetableTag);
    rows.addSeparator();
    for (int64_t key : groupKeys(soundList)) {
        // The wavetable and open groups already have rows in the fixed head and must not appear
        // twice.
        if (key <= 0 || key == kWavetableTag || key == kOpenGroupTag) continue;
        const plist::Value& group = *soundGroup(soundList, key);
        if (dividerBeforeUserGroup && key == kUserSampleTag) rows.addSeparator();
        // A group's own "#" wins over its key as the tag; the key serves only when there is no
        // number.
        rows.add(textOf(group, "N"), integerOf(group, "#").value_or(key));
    }
    return rows;
}

RowList soundItemRows(const plist::Value& soundList, int64_t groupTag, int32_t savedType) {
    RowList rows;
    const plist::Array* items = itemsOf(soundGroup(soundList, groupTag));
    if (!items) return rows;
    for (const plist::Value& item : *items) {
        // An item without a number still gets a row, tagged -1.
        markSaved(rows.add(textOf(item, "N"), integerOf(item, "#").value_or(-1)), savedType);
        if (groupTag == kSynthGroupTag && endsOscillatorGroup(rows.size())) rows.addSeparator();
    }
    return rows;
}

RowList wavetableRows(const std::optional<std::vector<FolderEntry>>& waveFolder, const plist::Value& soundList) {
    RowList rows;
    if (waveFolder) {
        // All files here share one tag, so the tag alone cannot tell which file was chosen; the
        // row's text can.
        for (const FolderEntry& entry : *waveFolder)
            if (!entry.isFolder && hasExtension(entry.name, {"wav"})) rows.add(entry.name, kUserSampleTag);
        if (!waveFolder->empty()) rows.addSeparator();
    }
    if (const plist::Array* builtIn = itemsOf(soundGroup(soundList, kWavetableTag)))
        for (const plist::Value& item : *builtIn) rows.add(textOf(item, "N"), kWavetableTag);
    rows.addSeparator();
    rows.add("Import Wavetable...", kImportWavetableTag);
    return rows;
}

RowList userSampleRows(const std::optional<std::vector<FolderEntry>>& folder, bool atRoot) {
    RowList rows;
    if (!atRoot) rows.add("[..]", kParentFolderTag);
    // Files are set aside until the folders are in, which puts every subfolder above the files.
    // The pointers stay valid because the listing is not changed meanwhile.
    std::vector<const FolderEntry*> files;
    if (folder) {
        for (const FolderEntry& entry : *folder) {
            if (entry.name.empty() || entry.name[0] == '.') continue;
            if (entry.isFolder) {
                std::string lower = entry.name;
                // The unsigned char parameter matters: tolower is undefined for negative values,
                // which bytes beyond ASCII can be in a plain char.
                std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
                // "Inbox" is hidden only in this exact spelling, "wave" in any mix of capitals,
                // and both at every folder level.
                if (entry.name == "Inbox" || lower == "wave") continue;
                rows.add(entry.name, kSubFolderTag).folderIcon = true;
            } else {
                files.push_back(&entry);
            }
        }
    }
    for (const FolderEntry* file : files)
        if (hasExtension(file->name, {"wav", "aiff", "aif", "flac"})) rows.add(file->name, kUserSampleTag);
    if (atRoot) {
        rows.addSeparator();
        rows.add("Import Samples...", kImportSamplesTag);
        rows.add("Import Folder...", kImportFolderTag);
    }
    return rows;
}

RowList presetFolderRows(const plist::Value& factoryPresets) {
    RowList rows;
    rows.add("User", 0);
    rows.addSeparator();
    for (int n = 0; n < 4; ++n) {
        const plist::Array* bank = factoryBank(factoryPresets, n);
        // An empty or missing bank gets no row, but the tags of the others do not shift: bank C is
        // 258 even when B is absent.
        if (bank && !bank->empty()) rows.add(screenText("Bank %c", 'A' + n), 256 + n);
    }
    return rows;
}

RowList presetItemRows(int64_t folderTag, const plist::Value& factoryPresets, const plist::Value& userPresets) {
    RowList rows;
    if (folderTag > 255) {
        // The low byte of the tag is the bank, so 257 gives 1, bank B. A bank above 3 yields an
        // empty list.
        const int64_t n = folderTag & 0xFF;
        // The row tag packs a factory marker, the bank and the position: preset 5 of bank B is
        // 0x1010005. User presets below use the bare position, so the two kinds cannot be confused
        // at these sizes.
        if (const plist::Array* bank = n < 4 ? factoryBank(factoryPresets, int(n)) : nullptr)
            addPresetRows(rows, *bank, "Preset %d", [n](int64_t j) { return 0x1000000 | n << 16 | j; });
    } else if (const plist::Array* user = userPresets.array()) {
        addPresetRows(rows, *user, "User Preset %d", [](int64_t j) { return j; });
    }
    return rows;
}

// Finds where a preset now stands by its stored id. The top 16 bits name the folder with the tags
// of presetFolderRows (0 for user, 256 and up for factory), which limits the search to one list.
// The position is not taken from the id but found by comparing "pid", so a preset moved within its
// list is still found; the first match wins.
std::optional<PresetPlace> presetPlaceForID(uint64_t id, const plist::Value& factoryPresets,
                                            const plist::Value& userPresets) {
    if (id == 0) return std::nullopt;
    const int64_t folder = int64_t(id >> 48);
    const plist::Array* presets = nullptr;
    if (folder == 0) presets = userPresets.array();
    else if (folder > 255 && (folder & 0xFF) < 4) presets = factoryBank(factoryPresets, int(folder & 0xFF));
    if (!presets) return std::nullopt;
    for (size_t j = 0; j < presets->size(); ++j) {
        const plist::Value* pid = field((*presets)[j], "pid");
        const std::optional<int64_t> value = pid ? pid->integer() : std::nullopt;
        // The cast lets an id with its top bit set match a "pid" that was read as a negative
        // number.
        if (value && uint64_t(*value) == id) return PresetPlace{folder, int32_t(j)};
    }
    return std::nullopt;
}

RowList patternFolderRows(bool songMode, int32_t split, const plist::Array& songs, bool hostSlot) {
    RowList rows;
    if (songMode) {
        for (size_t s = 0; s < songs.size(); ++s)
            rows.addTwoLine(textOf(songs[s], "NAME"), screenText("Song %d", int(s) + 1), int64_t(s), -1);
        return rows;
    }
    if (hostSlot) {
        rows.add("AUv3", kHostSlotTag);
        rows.addSeparator();
    }
    // A positive split gives several user folders tagged 0, 1, 2 and so on; otherwise a single one
    // is tagged 0. patternItemRows normalizes the split in the same way, so both must be given the
    // same value.
    split = userBankSplit(split);
    if (split > 0)
        for (int32_t i = 0; i < userFolderCount(split); ++i) rows.add(screenText("User %d", i + 1), i);
    else
        rows.add("User", 0);
    rows.addSeparator();
    for (int n = 0; n < 4; ++n) rows.add(screenText("Bank %c", 'A' + n), 256 + n);
    return rows;
}

RowList patternItemRows(int64_t folderTag, int32_t, int32_t split, const PatternSource& source) {
    RowList rows;
    auto addPattern = [&](int32_t code, char letter) {
        // The low 12 bits are the number within the bank: code 4101 is 4096 + 5 and shows as
        // "A05".
        rows.add(screenText("%c%.2d  %s", letter, code & 0xFFF, source.names(code).c_str()), code);
    };
    if (folderTag == kHostSlotTag) {
        rows.add("AU  " + source.hostSlotName, kHostSlotTag);
    } else if (folderTag >= 256) {
        const int32_t bank = int32_t(folderTag - 256) + 1;
        // A bank owns 4096 codes, so a larger count would run into the codes of the next bank. A
        // negative count becomes 0.
        const int32_t count = std::clamp(source.factoryCount(bank), 0, 4096);
        for (int32_t i = 0; i < count; ++i) addPattern(bank * 4096 + i, bankLetter(bank));
    } else if (folderTag >= 0 && folderTag < userFolderCount(userBankSplit(split))) {
        // User folder n holds the n-th run of user patterns, wherever its row.
        split = userBankSplit(split);
        // If a folder holds 64 patterns, folder 2 starts at 128. The loop also stops at 256, the
        // end of the user patterns, when the last folder would reach past it.
        const int32_t perFolder = patternsPerUserFolder(split);
        const int32_t first = split > 0 ? perFolder * int32_t(folderTag) : 0;
        for (int32_t i = 0; i < perFolder && first + i < 256; ++i) addPattern(first + i, 'U');
    }
    return rows;
}

RowList songEntryRows(const plist::Array& songs, int32_t songIndex, bool songEditorOpen,
                      const std::function<std::string(int32_t code)>& names) {
    RowList rows;
    // An unknown song gives no rows at all, whereas a known song without entries still gets the
    // "Add..." row.
    if (songIndex < 0 || size_t(songIndex) >= songs.size()) return rows;
    const plist::Value* list = field(songs[size_t(songIndex)], "LIST");
    const plist::Array* entries = list ? list->array() : nullptr;
    const size_t count = entries ? entries->size() : 0;
    for (size_t e = 0; e < count; ++e) {
        const plist::Value& entry = (*entries)[e];
        // A missing code reads as 0, the first user pattern, and negative ones are raised to 0.
        const int32_t code = int32_t(std::clamp<int64_t>(integerOf(entry, "#").value_or(0), 0, 0x7FFFFFFF));
        // The bits above the low 12 are the bank: 8195 is 2 * 4096 + 3 and shows as "B03".
        const char letter = code < 4096 ? 'U' : bankLetter(code >> 12);
        const std::string text =
            screenText("%d. %c%.2d %s", int(e) + 1, letter, code & 0x7FF, names(code).c_str());
        const std::string mutes = mutes2string(int32_t(integerOf(entry, "M").value_or(0)));
        const int64_t bars = integerOf(entry, "E").value_or(0);
        // "E" is read in two ways. With a start other than 1 it is the last bar, so 3 and 4 show
        // "From: 3   To: 4"; without one it equals the number of bars.
        const std::optional<int64_t> start = integerOf(entry, "S");
        const std::string sub = start && *start != 1
                                    ? screenText("%s   From: %lld   To: %lld", mutes.c_str(), (long long)*start, (long long)bars)
                                    : screenText("%s   Bars: %lld", mutes.c_str(), (long long)bars);
        // The song index sits above bit 12 and the entry index is added below it, with a flag bit
        // marking a song position. Entry indexes must stay under 4096 or they would spill into the
        // song index.
        rows.addTwoLine(text, sub, ((int64_t(songIndex) << 12) | patterncodes::kSongPositionBit) + int64_t(e));
    }
    if (songEditorOpen || count == 0) rows.add("Add...", kAddSongEntryTag).height = 24;
    return rows;
}

RowList filterRows(int32_t savedType) { return typeRows(filterNames(), savedType, {0, 4, 8, 12, 16}); }

// Groups the rows by target although the type numbers run by shape, with "None" alone on top. It
// does not use typeRows because the order differs and the saved row also turns white.
RowList modulatorRows(int32_t savedType) {
    RowList rows;
    const NameTable& names = modulatorNames();
    auto addType = [&](int32_t type) {
        ListRow& row = rows.add(names.at(type), type);
        if (type == savedType) {
            row.text += kSavedMark;
            row.whiteText = true;
        }
    };
    addType(0);
    for (int32_t target = 0; target < 6; ++target) {
        rows.addSeparator();
        // Each shape is 6 types apart, so the first group holds 1, 7, 13 and on to 49.
        for (int32_t shape = 0; shape < 9; ++shape) addType(1 + target + 6 * shape);
    }
    return rows;
}

// A type is simply its position in ifxNames, so reordering that table would change what saved
// types mean.
RowList insertEffectRows(int32_t savedType) {
    NameTable names;
    for (size_t i = 0; i < ifxNames.size(); ++i) names.emplace(int32_t(i), std::string(ifxNames[i]));
    return typeRows(names, savedType, {});
}

RowList valueRows(const NameTable& names) {
    RowList rows;
    for (const auto& [key, name] : names) rows.add(name, key);
    return rows;
}

// Built once, on the first call. The numbering must match modulatorRows, whose at() throws for a
// type the table lacks: target 1 (Pitch) with shape 2 (LFO) is 1 + 2 * 6 + 1 = 14, and the highest
// type is 54.
const NameTable& modulatorNames() {
    static const NameTable names = [] {
        static const char* const targets[] = {"Filter", "Pitch", "Level", "Pan", "OSC", "IFX"};
        static const char* const shapes[] = {"EG Up",         "EG Down",        "LFO",
                                             "LFO BPM",       "Saw Up BPM",     "Saw Down BPM",
                                             "Square Up BPM", "Square Down BPM", "S&H BPM"};
        NameTable table{{0, "None"}};
        for (int shape = 0; shape < 9; ++shape)
            for (int target = 0; target < 6; ++target)
                table.emplace(1 + shape * 6 + target, std::string(targets[target]) + " \u2190 " + shapes[shape]);
        return table;
    }();
    return names;
}

}  // namespace tonvaro
