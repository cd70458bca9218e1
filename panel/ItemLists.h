#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/PartTypes.h"
#include "panel/ListRow.h"
#include "panel/NameTables.h"
#include "panel/SampleFolderListing.h"
#include "platform/plist/Value.h"

namespace tonvaro {

// The rows of the screen's browsing lists, built from the engine's
// catalogues and stores; each row's tag says what it stands for.

// Tags of the sample browser.
enum SampleTag : int64_t {
    kSynthGroupTag = 0,
    kWavetableTag = kWavetablePartType,  // the rows that set a part type carry it
    kUserSampleTag = kSamplePartType,
    kSubFolderTag = 0x10000,
    kParentFolderTag = 0x10002,
    kOpenGroupTag = 0x10005,
    kOpenSampleTag = 0x10010,
    kImportSamplesTag = 0x10011,
    kImportFolderTag = 0x10012,
    kImportWavetableTag = 0x10013,
};
// The "Add..." row of a song and the host slot's pattern code.
inline constexpr int64_t kAddSongEntryTag = 0xFFFF;
inline constexpr int64_t kHostSlotTag = -1000;

// The mark behind the type a part had when its pattern was saved.
inline constexpr const char* kSavedMark = " \u2713";

// The sound list's folders: "Samples", "Open", the oscillators, "Wave", then
// the bank groups. The app's browser puts a divider before the user group
// of the catalogue; the plug-in's has none.
RowList sampleFolderRows(const plist::Value& soundList, bool dividerBeforeUserGroup = false);

// The items of a catalogue group (oscillators, bank samples, instruments),
// the saved type marked; the oscillator list grouped by dividers.
RowList soundItemRows(const plist::Value& soundList, int64_t groupTag, int32_t savedType);

// The wavetables: the user's ".wav" files of the "Wave" folder, then the
// built-in ones, then "Import Wavetable...".
RowList wavetableRows(const std::optional<std::vector<FolderEntry>>& waveFolder, const plist::Value& soundList);

// The user sample folder: at the root its folders and audio files, then the
// import rows; inside a sub-folder "[..]" first.
RowList userSampleRows(const std::optional<std::vector<FolderEntry>>& folder, bool atRoot);

// Part presets: the folders ("User", "Bank A".."Bank D") and one folder's presets.
RowList presetFolderRows(const plist::Value& factoryPresets);
RowList presetItemRows(int64_t folderTag, const plist::Value& factoryPresets, const plist::Value& userPresets);

// Where the part preset with identity `id` (its folder tag in the top 16
// bits, matched against each preset's stored "pid") is listed; none for 0 or
// a preset that is no longer there.
struct PresetPlace {
    int64_t folderTag = 0;
    int32_t itemRow = 0;
    bool operator==(const PresetPlace&) const = default;
};
std::optional<PresetPlace> presetPlaceForID(uint64_t id, const plist::Value& factoryPresets,
                                            const plist::Value& userPresets);

// Pattern folders: the plug-in's host slot (the standalone app has none),
// the user folders and the factory banks; in song mode one two-line row per
// song instead.
RowList patternFolderRows(bool songMode, int32_t userBankSplit, const plist::Array& songs, bool hostSlot = true);

// The patterns of a (non-song) folder, found by its tag; the folder row is
// not needed, so the rows are the same with or without the host slot row.
// `names` gives a pattern's name,
// `hostSlotName` the host slot's, `factoryCount` how many patterns a
// factory bank 1..4 holds.
struct PatternSource {
    std::function<std::string(int32_t code)> names;
    std::string hostSlotName;
    std::function<int32_t(int32_t bank)> factoryCount;
};
RowList patternItemRows(int64_t folderTag, int32_t folderRow, int32_t userBankSplit, const PatternSource& source);

// The positions of a song; "Add..." follows when the song editor is open or
// the song is empty. None for a song index outside the list.
RowList songEntryRows(const plist::Array& songs, int32_t songIndex, bool songEditorOpen,
                      const std::function<std::string(int32_t code)>& names);

// The single list's types, the saved type marked.
RowList filterRows(int32_t savedType);
RowList modulatorRows(int32_t savedType);
RowList insertEffectRows(int32_t savedType);

// A value pop-up: the names in key order, each tagged with its key.
RowList valueRows(const NameTable& names);

// The modulator type names: "None", then "Filter ← EG Up" and so on.
const NameTable& modulatorNames();

}  // namespace tonvaro
