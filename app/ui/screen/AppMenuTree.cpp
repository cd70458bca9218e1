#include "app/ui/screen/AppMenuTree.h"

#include <span>

#include "panel/MenuNodes.h"
#include "panel/MenuNumbers.h"

namespace tonvaro {
namespace {

constexpr int32_t kSeparator = 0;

struct ItemRow {
    const char* label;
    int32_t number;  // kSeparator for a divider
};

constexpr ItemRow kPartItems[] = {
    {"Steps", 28},         {"Note Gate", 31},       {"Time Shift", 29},     {"Default Velocity", 30},
    {"Pad Velocity", 44},  {"Automation", 32},      {"Stereo Delay", 45},   {"---", kSeparator},
    {"Mute Group", 33},    {"Exclusive Group", 34}, {"---", kSeparator},    {"Tuning", 46},
    {"Base Midi Key", 47}, {"Base Pitch", 48},      {"---", kSeparator},    {"Osc Controls", 38},
    {"Sample Mode", 37},   {"Sample Size", 35},     {"Sample Re-Pitch", 36}, {"Sample Reverse", 39},
    {"---", kSeparator},   {"Groove", 40},          {"Groove → Time", 41},  {"Groove → Vel", 42},
    {"Random → Vel", 43},  {"---", kSeparator},     {"Color", 26},          {"Label", kPartLabelEntry},
};

constexpr ItemRow kPatternItems[] = {
    {"Length", 1033},
    {"Name", kPatternNameEntry},
    {"Tempo", 1038},
    {"Rhythm Base", 1036},
    {"Swing", 1039},
    {"Master Gain", 1024},
    {"Chain To", 1044},
    {"Chain Repeat", 1045},
    {"---", kSeparator},
    {"Key", 1034},
    {"Scale", 1035},
    {"Chord Set", 1037},
    {"---", kSeparator},
    {"Arpeggiator Pattern", 1040},
    {"Arpeggiator Mode", 1041},
    {"Arpeggiator Octaves", 1042},
    {"Arpeggiator Repeat", 1043},
    {"---", kSeparator},
    {"SendFX", 1030},
    {"SendFX Edit", 1031},
    {"SendFX Level", 1032},
    {"---", kSeparator},
    {"MFX", 1025},
};

constexpr ItemRow kUtilsItems[] = {
    {"Quantize Part", 0x800B},
    {"Clone Part Bar", 0x8020},
    {"Clone Pattern Bar", 0x8021},
    {"Reset Part Velocities", 0x800C},
    {"Clear Part Automation", 0x800D},
    {"Clear MFX Automation", 0x8013},
    {"Empty Current Pattern", 0x8018},
    {"Delete All User Patterns", 0x810A},
    {"---", kSeparator},
    {"Transpose Part Up", 0x8009},
    {"Transpose Part Down", 0x800A},
    {"---", kSeparator},
    {"Transpose Part's Bar Up", 0x8010},
    {"Transpose Part's Bar Dn", 0x8011},
    {"---", kSeparator},
    {"Shift Part Steps Right", 0x8014},
    {"Shift Part Steps Left", 0x8015},
};

constexpr ItemRow kSongItems[] = {
    {"Name", 0x8400},        {"Global Tempo", 0x8401}, {"Song BPM", 0x8402},
    {"---", kSeparator},     {"New Song...", 0x8403},  {"Clone Song", 0x8404},
    {"Delete Song", 0x8405}, {"Clear Song Automation", 0x8406},
};

struct FolderRow {
    const char* name;
    const char* title;
    std::span<const ItemRow> items;
};

constexpr FolderRow kFolders[] = {
    {"Part", "Part Settings", kPartItems},
    {"Pattern", "Pattern Settings", kPatternItems},
    {"Utils", "Press  [ENTER]  to:", kUtilsItems},
    {"Song", "Song Menu", kSongItems},
};

plist::Array buildTree() {
    plist::Array tree;
    for (const FolderRow& folder : kFolders) {
        plist::Array items;
        for (const ItemRow& row : folder.items)
            items.push_back(row.number == kSeparator ? makeMenuSeparator() : makeMenuItem(row.label, row.number));
        tree.push_back(makeMenuFolder(folder.name, folder.title, std::move(items)));
    }
    return tree;
}

}  // namespace

const plist::Array& appMenuTree() {
    static const plist::Array tree = buildTree();
    return tree;
}

}  // namespace tonvaro
