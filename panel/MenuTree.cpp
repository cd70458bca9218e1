#include "panel/MenuTree.h"

#include <span>

#include "panel/MenuNodes.h"
#include "panel/MenuNumbers.h"
#include "panel/NameTables.h"

namespace tonvaro {
namespace {

constexpr int32_t kSeparator = 0;

struct ItemRow {
    const char* label;
    int32_t number;  // kSeparator for a divider
    bool multiOutputOnly = false;
};

constexpr ItemRow kPartItems[] = {
    {"Output To", kOutputTo, true},
    {"---", kSeparator, true},
    {"Steps", 28},
    {"Note Gate", 31},
    {"Time Shift", 29},
    {"Default Velocity", 30},
    {"Pad Velocity", 44},
    {"Automation", 32},
    {"Stereo Delay", 45},
    {"---", kSeparator},
    {"Mute Group", 33},
    {"Exclusive Group", 34},
    {"---", kSeparator},
    {"Tuning", 46},
    {"Base Midi Key", 47},
    {"Base Pitch", 48},
    {"---", kSeparator},
    {"Osc Controls", 38},
    {"Sample Mode", 37},
    {"Sample Size", 35},
    {"Sample Re-Pitch", 36},
    {"Sample Reverse", 39},
    {"---", kSeparator},
    {"Groove", 40},
    {"Groove → Time", 41},
    {"Groove → Vel", 42},
    {"Random → Vel", 43},
    {"---", kSeparator},
    {"Color", 26},
    {"Label", kPartLabelEntry},
};

constexpr ItemRow kPatternItems[] = {
    {"Length", 0x409},
    {"Name", kPatternNameEntry},
    {"Original BPM", 0x40E},
    {"Rhythm Base", 0x40C},
    {"Swing", 0x40F},
    {"Master Gain", 0x400},
    {"---", kSeparator},
    {"Key", 0x40A},
    {"Scale", 0x40B},
    {"Chord Set", 0x40D},
    {"---", kSeparator},
    {"Arpeggiator Pattern", 0x410},
    {"Arpeggiator Mode", 0x411},
    {"Arpeggiator Octaves", 0x412},
    {"Arpeggiator Repeat", 0x413},
    {"---", kSeparator},
    {"SendFX", 0x406},
    {"SendFX Edit", 0x407},
    {"SendFX Level", 0x408},
    {"---", kSeparator},
    {"MFX", 0x401},
};

constexpr ItemRow kUtilsItems[] = {
    {"Quantize Part", kQuantizePart},
    {"Clone Part Bar", kClonePartBar},
    {"Clone Pattern Bar", kClonePatternBar},
    {"Reset Part Velocities", kResetPartVelocities},
    {"Clear Part Automation", kClearPartAutomation},
    {"Clear MFX Automation", kClearMfxAutomation},
    {"Empty Current Pattern", kEmptyCurrentPattern},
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

constexpr ItemRow kSettingsItems[] = {
    {"Master Limiter", 0x800},
    {"Midi In Mode", 0x80F},
    {"Follow Cursor", 0x819},
    {"Start with Host", 0x814},
    {"Rec Quantize", 0x803},
    {"---", kSeparator},
    {"Midi Learn...", kMidiLearn},
    {"Reset Midi Learn", kResetMidiLearn},
    {"Midi Knob Mode", 0x810},
    {"Mute Buttons", 0x831},
    {"Other Buttons", 0x832},
    {"Relative Midi", 0x833},
    {"---", kSeparator},
    {"Skin", 0x829},
    {"---", kSeparator, true},
    {"Save Bus Assignment", kSaveBusAssignment, true},
};

struct FolderRow {
    const char* name;
    const char* title;
    std::span<const ItemRow> items;
};

// In MenuIndex order.
constexpr FolderRow kFolders[] = {
    {"Part", "Part Settings", kPartItems},
    {"Pattern", "Pattern Settings", kPatternItems},
    {"Utils", "Press  [ENTER]  to:", kUtilsItems},
    {"Song", "Song Menu", {}},
    {"Settings", "Global Settings", kSettingsItems},
};

plist::Array buildItems(std::span<const ItemRow> rows, bool multiOutput) {
    plist::Array items;
    for (const ItemRow& row : rows) {
        if (row.multiOutputOnly && !multiOutput) continue;
        items.push_back(row.number == kSeparator ? makeMenuSeparator() : makeMenuItem(row.label, row.number));
    }
    return items;
}

plist::Array buildTree(bool multiOutput) {
    plist::Array tree;
    for (const FolderRow& folder : kFolders)
        tree.push_back(makeMenuFolder(folder.name, folder.title, buildItems(folder.items, multiOutput)));
    return tree;
}

}  // namespace

const plist::Array& menuTree(bool multiOutput) {
    static const plist::Array multiOutputTree = buildTree(true);
    static const plist::Array singleOutputTree = buildTree(false);
    return multiOutput ? multiOutputTree : singleOutputTree;
}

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
            if (!itemNumber) continue;
            if (*itemNumber == number) return MenuItemPlace{int32_t(menu), row};
            ++row;
        }
    }
    return std::nullopt;
}

}  // namespace tonvaro
