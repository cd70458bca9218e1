/*
 * Builds the settings menu's folder and item rows and finds the row of a given parameter. The tree
 * supplies order, names and numbers, while values come from the engine and the context at the time
 * of the call, so rows must be rebuilt after an edit. menuItemRows() passes each item to
 * menuItemText(), which tries the song's entries first, then the special items, then the general
 * route by parameter address. Menu indices count the whole tree but folder rows only the menus
 * shown in the current mode, so convert between them before use.
 */
#include "panel/MenuLists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PartTypes.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "panel/MenuNodes.h"
#include "panel/MenuNumbers.h"
#include "panel/MenuTree.h"
#include "panel/ValueNames.h"
#include "panel/ScreenText.h"

namespace tonvaro {
namespace {

// The integer part of a value, held inside int32_t so that no stored value
// can make the conversion undefined.
int32_t wholePart(double value) {
    // NaN would pass through the clamp below and make the conversion undefined. Infinities also
    // give 0 here, not the nearest limit.
    if (!std::isfinite(value)) return 0;
    return int32_t(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// Rounding comes before the cut to an integer, so 0.29, which multiplies out to just under 29,
// still shows as 29.
int32_t percent(double value) { return wholePart(std::round(value * 100)); }

const one_part_param& currentPart(const QBDSP& engine) { return engine.partRecord(engine.curPart); }

// A sound-bank or user sample: neither an oscillator, a wavetable nor an instrument.
bool isSamplePart(int32_t partType) {
    return partType >= kFirstBankSampleType && partType != kWavetablePartType && !isBankInstrumentType(partType);
}

// The value suffix of items that have no value names.
std::string plainSuffix(int32_t number, float value, const QBDSP& engine, const MenuListContext& context) {
    switch (number) {
    case kPartLastStep:
    case kPartVelocity: return screenText(": %d", wholePart(value));
    case kPartShift:
    case kPartNoteLength: return screenText(": %.2f", double(value));
    case kPartGrooveTime:
    case kPartGrooveVel:
    case kPartRandomVel:
    case kPatternSwing: return screenText(": %d %%", percent(value));
    case kPartHaasDelay: {
        const int32_t ms = wholePart(value);
        // The sign is added for positive delays only, as %d writes the minus itself: 12 gives "+12
        // ms". The test uses the whole part, so 0.4 reads as Off.
        return ms == 0 ? std::string(": Off") : screenText(": %s%d ms", ms > 0 ? "+" : "", ms);
    }
    case kPatternGain: return screenText(": %d", wholePart(double(value) * 127));
    case kSendFxParam:
    // The factor just below 128 splits 0..1 into 128 nearly equal parts while holding 1.0 at 127.
    case kSendFxLevel: return screenText(": %d", wholePart(double(value) * 127.999));
    case kPatternBpm: return screenText(context.tempoFromHost ? ": %.1f" : ": %.1f BPM", double(value));
    // Stored from 0, shown from 1.
    case kArpPattern: return screenText(": %d", wholePart(value) + 1);
    default: return screenText(": %d", wholePart(value));
    }
}

std::string labelText(const one_part_param& part) { return textOfNameField(part.label, sizeof part.label); }

// Whether the item applies to the current part and pattern.
bool available(int32_t number, const QBDSP& engine, const MenuListContext& context) {
    const one_part_param& part = currentPart(engine);
    const int32_t type = part.partType;
    switch (number) {
    case kPartMicroRootKey:
    // The root rows mean something only with a microtonal scale chosen; scale 0 disables them.
    case kPartMicroRootNote: return engine.getParameter(menuItemAddress(kPartMicroScale, engine.curPart)) != 0;
    case kPartBeats:
    case kPartRepitch: return type == kSamplePartType;
    // A part of the user sample type can always loop; other samples need a non-zero edit knobs
    // mode.
    case kPartLoop: return (isSamplePart(type) && part.editKnobsMode != 0) || type == kSamplePartType;
    case kPartEditKnobs:
    case kPartReverse: return isSamplePart(type);
    case kClonePartBar:
    case kClonePatternBar: return engine.patternParams.patternLength != 1;
    // A tempo that comes from the host cannot be edited here, but its value stays visible through
    // showsValueWhenUnavailable().
    case kPatternBpm: return !context.tempoFromHost;
    default: return true;
    }
}

// Items that show their value even when they do not apply.
bool showsValueWhenUnavailable(int32_t number) { return number == kPartEditKnobs || number == kPatternBpm || isActionCode(number); }

}  // namespace

int32_t menuIndexForFolderRow(int32_t row, bool songMode) {
    if (songMode) return row + kSongMenu;
    // Row 2 is menu 2 and row 3 is menu 4, jumping over the song menu. The 2 has to stay one below
    // kSongMenu, or this no longer reverses folderRowForMenuIndex().
    return row > 2 ? row + 1 : row;
}

// Gives none for a menu that the mode hides, which is also how menuFolderRows() decides what to
// list. In song mode the rows begin at the song menu, so the menu after it is row 1.
std::optional<int32_t> folderRowForMenuIndex(int32_t menu, bool songMode) {
    if (menu < 0 || menu >= kMenuCount) return std::nullopt;
    if (songMode) return menu >= kSongMenu ? std::optional(menu - kSongMenu) : std::nullopt;
    if (menu == kSongMenu) return std::nullopt;
    return menu > kSongMenu ? menu - 1 : menu;
}

RowList menuFolderRows(const plist::Array& tree, bool songMode) {
    RowList rows;
    for (size_t i = 0; i < tree.size(); ++i)
        if (folderRowForMenuIndex(int32_t(i), songMode)) rows.add(menuNodeName(tree[i]), int64_t(i));
    // The tag carries the index in the tree, because hidden menus make the row number differ from
    // it.
    return rows;
}

std::string menuTitle(const plist::Array& tree, int32_t menu, bool songMode, int32_t curPart) {
    if (menu < 0 || size_t(menu) >= tree.size()) return {};
    // Parts are stored from 0 and shown from 1 with two digits: part 0 gives "Part 01 Settings".
    if (menu == kPartMenu && !songMode) return screenText("Part %.2d Settings", curPart + 1);
    return menuFolderTitle(tree[size_t(menu)]);
}

// The song menu's rows: the song's name, whether its global tempo is on and
// that tempo; the tempo is not editable while the global tempo is off.
static std::optional<MenuItemText> songItemText(const std::string& label, int32_t number,
                                                const plist::Dictionary& song) {
    auto value = [&](const char* key) -> const plist::Value* {
        const auto it = song.find(key);
        return it == song.end() ? nullptr : &it->second;
    };
    const plist::Value* globalTempo = value("GTMP");
    // A song without the key, or with a value that is no integer, counts as having its global
    // tempo off.
    const bool on = globalTempo && globalTempo->integer().value_or(0) != 0;
    switch (number) {
    case kSongNameEntry: {
        const plist::Value* name = value("NAME");
        return MenuItemText{label + ": " + (name && name->string() ? *name->string() : std::string()), true};
    }
    case kSongGlobalTempo: return MenuItemText{label + (on ? ": On" : ": Off"), true};
    case kSongTempo: {
        const plist::Value* bpm = value("BPM");
        // A missing or non-numeric tempo falls back to 120.
        const double tempo = bpm ? bpm->number().value_or(120) : 120;
        if (!on) return MenuItemText{label + ": ---", false};
        return MenuItemText{label + screenText(": %.1f", std::isfinite(tempo) ? tempo : 120.0), true};
    }
    // None sends the number back to menuItemText(), which treats it as an ordinary item.
    default: return std::nullopt;
    }
}

MenuItemText menuItemText(const std::string& label, int32_t number, const QBDSP& engine,
                          const MenuListContext& context) {
    const QBParam address = menuItemAddress(number, engine.curPart);
    const one_part_param& part = currentPart(engine);
    MenuItemText item;
    // The song's entries go first because their values live in the song's dictionary, not at an
    // engine address.
    if (context.currentSong)
        if (auto song = songItemText(label, number, *context.currentSong)) return *song;
    if (number == kOutputTo) {
        // The bus shown comes from the context, not from an engine parameter; one without a name
        // appears as its number.
        const auto buses = valuesForParameter(QBParam(kOutputTo), part.partType);
        const std::string* bus = buses ? nameForValue(*buses, context.currentPartBus) : nullptr;
        item.text = label + ": " + (bus ? *bus : std::to_string(context.currentPartBus));
    } else if (number == kPartLabelEntry) {
        const std::string text = labelText(part);
        item.text = label + ": " + (text.empty() ? std::string("---") : text);
    } else if (number == kPatternNameEntry) {
        item.text = engine.patternName.empty() ? std::string("Name: ---") : label + ": " + engine.patternName;
    } else if (isActionCode(number)) {
        item.text = label;
    } else {
        const float value = engine.getParameter(address);
        const auto names = valuesForParameter(address, part.partType);
        // A value missing from its name table gives null and is shown as a whole number.
        const std::string* name = names ? nameForValue(*names, value) : nullptr;
        if (names)
            item.text = label + ": " + (name ? *name : std::to_string(wholePart(value)));
        else
            item.text = label + plainSuffix(number, value, engine, context);
    }
    item.enabled = available(number, engine, context);
    // The text built above is replaced for items that do not apply: the beats row of an oscillator
    // part reads "---".
    if (!item.enabled && !showsValueWhenUnavailable(number)) item.text = label + ": ---";
    return item;
}

RowList menuItemRows(const plist::Array& tree, int32_t menu, const QBDSP& engine, const MenuListContext& context) {
    RowList rows;
    if (menu < 0 || size_t(menu) >= tree.size()) return rows;
    for (const plist::Value& item : menuFolderItems(tree[size_t(menu)])) {
        if (isMenuSeparator(item)) {
            // A separator only marks the row before it, so a row's index can be lower than the
            // item's index in the tree.
            rows.addSeparator();
            continue;
        }
        // An item without a number still gets a row, with 0 as its number and tag.
        const int32_t number = menuItemNumber(item).value_or(0);
        MenuItemText text = menuItemText(menuNodeName(item), number, engine, context);
        ListRow& row = rows.add(std::move(text.text), number);
        row.enabled = text.enabled;
    }
    return rows;
}

std::optional<MenuPlace> menuPlaceForParameter(const plist::Array& tree, int32_t number, bool songMode) {
    const std::optional<MenuItemPlace> item = findMenuItem(tree, number);
    if (!item) return std::nullopt;
    // The folder list skips hidden menus, so the menu's index is not its row.
    const std::optional<int32_t> folderRow = folderRowForMenuIndex(item->menu, songMode);
    // A parameter whose menu is hidden in this mode has no place to jump to.
    if (!folderRow) return std::nullopt;
    // The last value is false for the host sync item and for action codes, and true for other
    // items.
    return MenuPlace{*folderRow, item->row, number != kIaaHostSync && !isActionCode(number)};
}

}  // namespace tonvaro
