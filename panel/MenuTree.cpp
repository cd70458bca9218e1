/*
 * Turns constant row tables into plist menu trees and finds items in them. Each row and folder
 * carries a mask of the trees it belongs to; buildTree filters the folders, buildItems filters
 * their rows, and the makers of MenuNodes.h produce the nodes. A finished tree stays in a function
 * static, so it is built on first use and later callers share the same array. findMenuItem
 * searches such a tree by stored number, not by label.
 */
#include "panel/MenuTree.h"

#include <span>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "panel/MenuNodes.h"
#include "panel/MenuNumbers.h"
#include "panel/NameTables.h"

namespace tonvaro {
namespace {

// Zero doubles as the divider mark. buildItems tests the number and not the label, so a row with
// number 0 becomes a divider whatever its label says.
constexpr int32_t kSeparator = 0;

// The trees a row or folder belongs to.
enum Trees : uint8_t {
    // One bit per tree, so a row can belong to several and one AND decides whether it is kept.
    kMultiOutputTree = 1,
    kSingleOutputTree = 2,
    kAppTree = 4,
    kPlugInTrees = kMultiOutputTree | kSingleOutputTree,
    kAllTrees = kPlugInTrees | kAppTree,
};

// Rows that leave out the mask go into all trees. A divider's label is for reading the table only,
// as makeMenuSeparator writes its own.
struct ItemRow {
    const char* label;
    int32_t number;  // kSeparator for a divider
    uint8_t trees = kAllTrees;
};

// Row order is screen order. The first divider carries the mask of "Output To"; without it the
// single-output menu would open with a divider.
constexpr ItemRow kPartItems[] = {
    {"Output To", kOutputTo, kMultiOutputTree},
    {"---", kSeparator, kMultiOutputTree},
    {"Steps", kPartLastStep},
    {"Note Gate", kPartNoteLength},
    {"Time Shift", kPartShift},
    {"Default Velocity", kPartVelocity},
    {"Pad Velocity", kPartPadVelocity},
    {"Automation", kPartAutoType},
    {"Stereo Delay", kPartHaasDelay},
    {"---", kSeparator},
    {"Mute Group", kPartMuteGroup},
    {"Exclusive Group", kPartExclusiveGroup},
    {"---", kSeparator},
    {"Tuning", kPartMicroScale},
    {"Base Midi Key", kPartMicroRootKey},
    {"Base Pitch", kPartMicroRootNote},
    {"---", kSeparator},
    {"Osc Controls", kPartEditKnobs},
    {"Sample Mode", kPartLoop},
    {"Sample Size", kPartBeats},
    {"Sample Re-Pitch", kPartRepitch},
    {"Sample Reverse", kPartReverse},
    {"---", kSeparator},
    {"Groove", kPartGroove},
    {"Groove → Time", kPartGrooveTime},
    {"Groove → Vel", kPartGrooveVel},
    {"Random → Vel", kPartRandomVel},
    {"---", kSeparator},
    {"Color", kPartColor},
    {"Label", kPartLabelEntry},
};

// The plug-ins follow the host's tempo and show the pattern's own; the app
// sets it, and chains patterns.
constexpr ItemRow kPatternItems[] = {
    {"Length", kPatternLength},
    {"Name", kPatternNameEntry},
    {"Original BPM", kPatternBpm, kPlugInTrees},
    {"Tempo", kPatternBpm, kAppTree},
    {"Rhythm Base", kPatternBeat},
    {"Swing", kPatternSwing},
    {"Master Gain", kPatternGain},
    {"Chain To", kChainTo, kAppTree},
    {"Chain Repeat", kChainRepeat, kAppTree},
    {"---", kSeparator},
    {"Key", kPatternKey},
    {"Scale", kPatternScale},
    {"Chord Set", kChordSet},
    {"---", kSeparator},
    {"Arpeggiator Pattern", kArpPattern},
    {"Arpeggiator Mode", kArpMode},
    {"Arpeggiator Octaves", kArpOctave},
    {"Arpeggiator Repeat", kArpRepeat},
    {"---", kSeparator},
    {"SendFX", kSendFxType},
    {"SendFX Edit", kSendFxParam},
    {"SendFX Level", kSendFxLevel},
    {"---", kSeparator},
    {"MFX", kMfxType},
};

// Apart from the dividers, the numbers here all have kActionBit set: the rows start actions and
// have no parameter behind them.
constexpr ItemRow kUtilsItems[] = {
    {"Quantize Part", kQuantizePart},
    {"Clone Part Bar", kClonePartBar},
    {"Clone Pattern Bar", kClonePatternBar},
    {"Reset Part Velocities", kResetPartVelocities},
    {"Clear Part Automation", kClearPartAutomation},
    {"Clear MFX Automation", kClearMfxAutomation},
    {"Empty Current Pattern", kEmptyCurrentPattern},
    {"Delete All User Patterns", kDeleteAllUserPatterns, kAppTree},
    {"---", kSeparator},
    {"Transpose Part Up", kTransposePartUp},
    {"Transpose Part Down", kTransposePartDown},
    {"---", kSeparator},
    {"Transpose Part's Bar Up", kTransposePartBarUp},
    {"Transpose Part's Bar Dn", kTransposePartBarDown},
    {"---", kSeparator},
    {"Shift Part Steps Right", kShiftPartStepsRight},
    {"Shift Part Steps Left", kShiftPartStepsLeft},
};

// Songs are the app's; the plug-ins' Song menu is empty.
constexpr ItemRow kSongItems[] = {
    {"Name", kSongNameEntry, kAppTree},
    {"Global Tempo", kSongGlobalTempo, kAppTree},
    {"Song BPM", kSongTempo, kAppTree},
    {"---", kSeparator, kAppTree},
    {"New Song...", kNewSong, kAppTree},
    {"Clone Song", kCloneSong, kAppTree},
    {"Delete Song", kDeleteSong, kAppTree},
    {"Clear Song Automation", kClearSongAutomation, kAppTree},
};

// The last divider shares the mask of "Save Bus Assignment", so the single-output menu does not
// end in a divider.
constexpr ItemRow kSettingsItems[] = {
    {"Master Limiter", kMasterLimiter},
    {"Midi In Mode", kMidiInMode},
    {"Follow Cursor", kFollowCursor},
    {"Start with Host", kIaaHostSync},
    {"Rec Quantize", kQuantizeRecord},
    {"---", kSeparator},
    {"Midi Learn...", kMidiLearn},
    {"Reset Midi Learn", kResetMidiLearn},
    {"Midi Knob Mode", kMidiKnobMode},
    {"Mute Buttons", kLearnMutes},
    {"Other Buttons", kLearnButtons},
    {"Relative Midi", kRelativeMidi},
    {"---", kSeparator},
    {"Skin", kSkinPreset},
    {"---", kSeparator, kMultiOutputTree},
    {"Save Bus Assignment", kSaveBusAssignment, kMultiOutputTree},
};

// The span only views a row table, so the table must have static storage like those above.
struct FolderRow {
    const char* name;
    const char* title;
    std::span<const ItemRow> items;
    uint8_t trees = kAllTrees;
};

// In MenuIndex order. The app keeps its settings out of the menus.
constexpr FolderRow kFolders[] = {
    {"Part", "Part Settings", kPartItems},
    {"Pattern", "Pattern Settings", kPatternItems},
    {"Utils", "Press  [ENTER]  to:", kUtilsItems},
    {"Song", "Song Menu", kSongItems},
    {"Settings", "Global Settings", kSettingsItems, kPlugInTrees},
};

plist::Array buildItems(std::span<const ItemRow> rows, Trees tree) {
    plist::Array items;
    for (const ItemRow& row : rows) {
        // With the app's tree (4), "Original BPM" has mask 1 | 2 = 3 and 3 & 4 = 0 drops it, while
        // "Tempo" with mask 4 stays. Both carry kPatternBpm, so each tree ends up with one row for
        // that number.
        if (!(row.trees & tree)) continue;
        items.push_back(row.number == kSeparator ? makeMenuSeparator() : makeMenuItem(row.label, row.number));
    }
    return items;
}

// A folder left out would shift those after it. "Settings" is the one folder with a narrower mask
// and stands last, so the app's tree keeps the MenuIndex values of the others. The "Song" folder
// stays in the plug-ins' trees with no items, which keeps "Settings" at index 4.
plist::Array buildTree(Trees tree) {
    plist::Array folders;
    for (const FolderRow& folder : kFolders)
        if (folder.trees & tree)
            folders.push_back(makeMenuFolder(folder.name, folder.title, buildItems(folder.items, tree)));
    return folders;
}

}  // namespace

const plist::Array& menuTree(bool multiOutput) {
    // The first call builds both trees, whichever one it asks for; C++ makes the initialization of
    // these statics safe against concurrent first calls.
    static const plist::Array multiOutputTree = buildTree(kMultiOutputTree);
    static const plist::Array singleOutputTree = buildTree(kSingleOutputTree);
    return multiOutput ? multiOutputTree : singleOutputTree;
}

const plist::Array& appMenuTree() {
    static const plist::Array tree = buildTree(kAppTree);
    return tree;
}

// The calls are made for their side effect and the results dropped. One menuTree call is enough
// for both plug-in trees; appMenuTree is not among the calls.
void buildScreenTables() {
    menuTree(true);
    keyNames();
    scaleNames();
    colorNames();
    filterNames();
    noteNames();
}

std::optional<MenuItemPlace> findMenuItem(const plist::Array& tree, int32_t number) {
    for (size_t menu = 0; menu < tree.size(); ++menu) {
        int32_t row = 0;
        for (const plist::Value& item : menuFolderItems(tree[menu])) {
            const std::optional<int32_t> itemNumber = menuItemNumber(item);
            // Dividers do not advance the row, so rows match what can be selected: kPartLastStep
            // is row 1 in the multi-output Part menu, after "Output To" and a skipped divider, and
            // row 0 in the single-output one.
            if (!itemNumber) continue;
            if (*itemNumber == number) return MenuItemPlace{int32_t(menu), row};
            ++row;
        }
    }
    return std::nullopt;
}

}  // namespace tonvaro
