#include <cstring>

#include "engine/core/PartTypes.h"
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/store/FirstStart.h"
#include "engine/store/SampleCache.h"
#include "engine/store/SongList.h"
#include "engine/store/TAVPresetManager.h"
#include "panel/ItemLists.h"
#include "panel/MenuLists.h"
#include "panel/MenuNumbers.h"
#include "panel/MenuTree.h"
#include "panel/SampleFolderListing.h"
#include "panel/SelectionRows.h"
#include "platform/sg/Actions.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVSprite.h"

// The browsing modes: the loaders that fill the lists from the model's rows
// and the cursor that marks what is current in the engine.
namespace tonvaro {
namespace {

std::string patternName(int32_t code) { return QBDSP::getPresetName(code); }

std::string hostSlotName(QBDSP& engine) {
    const TAVItem* name = engine.au_preset.find("XNAM");
    return name && name->type == TAVItem::kString && name->stringValue ? *name->stringValue : std::string("Init");
}

// The tag of a table's row, or none past its end.
std::optional<int64_t> rowTag(const SKTable& table, int row) {
    if (row < 0 || size_t(row) >= table.cells().size()) return std::nullopt;
    return table.cells()[size_t(row)]->tag();
}

int rowOfTag(const SKTable& table, int64_t tag) {
    for (size_t i = 0; i < table.cells().size(); ++i)
        if (table.cells()[i]->tag() == tag) return int(i);
    return -1;
}

int rowOfText(const SKTable& table, const std::string& text) {
    for (size_t i = 0; i < table.cells().size(); ++i)
        if (table.cells()[i]->text() == text) return int(i);
    return -1;
}

void showList(SKTable& table, bool shown) {
    table.setVisible(shown);
    table.setEnabled(shown);
}

}  // namespace

int64_t SKScreen::folderTag(int row) const { return rowTag(*folderTable_, row).value_or(-1); }

void SKScreen::selectTag(SKTable& table, int64_t tag) {
    table.setSelectedIndex(rowOfTag(table, tag));
    table.centerSelection(false);
}

void SKScreen::hideLists() {
    for (SKTable* table : {itemTable_.get(), folderTable_.get(), singleTable_.get()}) showList(*table, false);
}

void SKScreen::showSingleList() {
    showList(*folderTable_, false);
    showList(*itemTable_, false);
    showList(*singleTable_, true);
}

void SKScreen::showTwoColumns() {
    showList(*singleTable_, false);
    showList(*folderTable_, true);
    showList(*itemTable_, true);
}

void SKScreen::enterSelectionMode(int mode) {
    hideLists();
    closeValueTable();
    msgcount_ = 1;
    presetButtonLayer_->setVisible(false);
    bar2_->removeAllActions();
    if (mode == kMainDisplay) {
        if (!panel_->stepEditor()) {
            showBPM(0);
            showMFX();
        }
        bar2_->setVisible(true);
        bar2_->run(sg::actions::moveTo({0, -h_ / 2}, 0.1));
        return;
    }
    const int part = engine().curPart;
    const bool songMode = globals().SSongMode != 0;
    switch (mode) {
    case kPartWaveMode:
        presetButtonLayer_->setVisible(true);
        presetButtonLayer_->setPosition({0, 0});
        loadSamplesFolderList();
        showCurrentOsc(true);
        break;
    case kPartPresetMode:
        presetButtonLayer_->setVisible(true);
        presetButtonLayer_->setPosition({-seditW_, 0});
        loadPresetsFolderList();
        showCurrentPartPreset();
        break;
    case kFilterMode:
        loadFilterList();
        showCurrentFilter();
        break;
    case kModulatorMode:
        loadMODList();
        showCurrentModulator();
        break;
    case kInsertEffectMode:
        loadIFXList();
        showCurrentIFX();
        break;
    case kMenuMode:
        loadMenuFolderList();
        showCurrentMainMenu();
        break;
    case kPatternMode:
        loadPatternFolderList();
        showCurrentPattern(false, false);
        break;
    default: break;
    }
    if (const auto title = selectionModeTitle(mode, part, songMode)) toptitle_->setText(*title);
    bar2_->run(sg::actions::sequence({sg::actions::moveTo({0, -h_ / 2 - 20}, 0.2), sg::actions::hide()}));
}

void SKScreen::loadSamplesFolderList() { loadRows(*folderTable_, sampleFolderRows(QBDSP::pcmSampleList), tableFontSize_); }

void SKScreen::loadSamplesList(int folderRow) {
    itemTable_->clear();
    singleTable_->clear();
    singleTable_->setVisible(false);
    itemTable_->setSelectionColor(sg::Color::white());
    const int64_t tag = folderTag(folderRow);
    const std::filesystem::path root = firststart::auFolder();
    if (tag == kWavetableTag) {
        loadRows(*itemTable_, wavetableRows(listSampleFolder(root, "Wave"), QBDSP::pcmSampleList), tableFontSize_);
    } else if (tag == kUserSampleTag) {
        const bool atRoot = currentSamplePath_.empty();
        const RowList rows = userSampleRows(listSampleFolder(root, currentSamplePath_), atRoot);
        if (atRoot) {
            showTwoColumns();
            loadRows(*itemTable_, rows, tableFontSize_);
        } else {
            singleTable_->setSelectionColor(sg::Color::white());
            showSingleList();
            loadRows(*singleTable_, rows, tableFontSize_);
            singleTable_->setSelectedIndex(0);
            singleTable_->centerSelection(false);
        }
    } else {
        const int32_t saved = engine().partRecord(engine().curPart).origWave;
        loadRows(*itemTable_, soundItemRows(QBDSP::pcmSampleList, tag, saved), tableFontSize_);
    }
}

void SKScreen::loadPresetsFolderList() { loadRows(*folderTable_, presetFolderRows(QBDSP::oscPresetList), tableFontSize_); }

void SKScreen::loadPresetsList(int64_t folderTag) {
    itemTable_->clear();
    itemTable_->setSelectionColor(sg::Color::white());
    if (panel_->selectionMode() != kPartPresetMode) return;
    loadRows(*itemTable_, presetItemRows(folderTag, QBDSP::oscPresetList, QBDSP::userPresetList), tableFontSize_);
}

void SKScreen::loadPatternFolderList() {
    loadRows(*folderTable_, patternFolderRows(globals().SSongMode != 0, globals().SUserBankSplit, Songs().all()),
             tableFontSize_);
}

void SKScreen::loadPatternItemList(int folderRow) {
    itemTable_->clear();
    itemTable_->setSelectionColor(sg::Color::white());
    if (globals().SSongMode != 0) {
        const int64_t song = folderTag(folderRow);
        if (song < 0 || song > 0xFFFF) return;
        loadRows(*itemTable_, songEntryRows(Songs().all(), int32_t(song), panel_->songEditor(), patternName),
                 tableFontSize_);
        return;
    }
    const PatternSource source{patternName, hostSlotName(engine()),
                               [](int32_t bank) { return QBPatterns ? QBPatterns->patternCount(bank) : 0; }};
    loadRows(*itemTable_, patternItemRows(folderTag(folderRow), folderRow, globals().SUserBankSplit, source),
             tableFontSize_);
}

void SKScreen::loadFilterList() {
    loadRows(*singleTable_, filterRows(engine().partRecord(engine().curPart).origFilter), tableFontSize_);
}

void SKScreen::loadMODList() {
    loadRows(*singleTable_, modulatorRows(engine().partRecord(engine().curPart).origModulator), tableFontSize_);
}

void SKScreen::loadIFXList() {
    loadRows(*singleTable_, insertEffectRows(engine().partRecord(engine().curPart).origIFX), tableFontSize_);
}

void SKScreen::loadValueTableList(const NameTable& names) {
    if (!valueTable_) showValueTable(int(names.size()));
    loadRows(*valueTable_, valueRows(names), tableFontSize_);
}

void SKScreen::loadMenuFolderList() {
    loadRows(*folderTable_, menuFolderRows(menuTree(engine().multiout), globals().SSongMode != 0), tableFontSize_);
}

void SKScreen::loadMenuItemList(int folderRow) {
    QBDSP& dsp = engine();
    const bool songMode = globals().SSongMode != 0;
    const plist::Array& tree = menuTree(dsp.multiout);
    const int menu = menuIndexForFolderRow(folderRow, songMode);
    itemTable_->setSelectionColor(textcolor_);
    toptitle_->setText(menuTitle(tree, menu, songMode, dsp.curPart));
    loadRows(*itemTable_, menuItemRows(tree, menu, dsp, {.currentPartBus = panel_->currentPartBus()}),
             tableFontSize_);
}

void SKScreen::openMenuForParameter(int address) {
    if (panel_->stepEditor()) return;
    const std::optional<MenuPlace> place =
        menuPlaceForParameter(menuTree(engine().multiout), address, globals().SSongMode != 0);
    if (!place) return;
    panel_->setSelectionMode(kMainDisplay);
    panel_->enterSelectionMode(kMenuMode);
    selectFolder(place->folderRow);
    itemTable_->setSelectedIndex(place->itemRow);
    curMenuItem_ = place->itemRow;
    itemTable_->centerSelection(false);
    if (place->enterAtOnce) enterButton();
}

void SKScreen::showCurrentFilter() {
    selectTag(*singleTable_, int64_t(engine().partRecord(engine().curPart).filterType));
    showList(*singleTable_, true);
}

void SKScreen::showCurrentModulator() {
    selectTag(*singleTable_, engine().partRecord(engine().curPart).modType);
    showList(*singleTable_, true);
}

void SKScreen::showCurrentIFX() {
    selectTag(*singleTable_, engine().partRecord(engine().curPart).ifxType);
    showList(*singleTable_, true);
}

void SKScreen::showCurrentValue() {
    if (!valueTable_) return;
    QBDSP& dsp = engine();
    valueTable_->setSelectedIndex(-1);
    if (valueTableParameter_ == kOutputTo) {
        valueTable_->setSelectedIndex(panel_->currentPartBus());
    } else {
        const float value = dsp.getParameter(QBParam(valueTableParameter_));
        if (std::isfinite(value)) valueTable_->setSelectedIndex(rowOfTag(*valueTable_, int64_t(value)));
    }
    valueTable_->centerSelection(false);
}

void SKScreen::showCurrentMainMenu() {
    const int rows = int(folderTable_->cells().size());
    if (curMenuFolder_ >= rows) curMenuFolder_ = rows - 1;
    folderTable_->setSelectedIndex(curMenuFolder_);
    folderTable_->centerSelection(false);
    loadMenuItemList(curMenuFolder_);
    itemTable_->setSelectedIndex(curMenuItem_);
    if (itemTable_->selectedIndex() < 0) itemTable_->setSelectedIndex(0);
    itemTable_->centerSelection(false);
    showTwoColumns();
}

void SKScreen::showCurrentPattern(bool animateFolder, bool animateItem) {
    QBDSP& dsp = engine();
    if (globals().SSongMode != 0) {
        folderTable_->setSelectedIndex(dsp.currentSong);
        folderTable_->centerSelection(animateFolder);
        loadPatternItemList(dsp.currentSong);
        if (Songs().positionCount(dsp.currentSong).value_or(0) > 0)
            itemTable_->setSelectedIndex(dsp.currentSongPattern);
    } else {
        const PatternPlace place = patternPlace(dsp.goToPattern, globals().SUserBankSplit);
        curBankIndex_ = place.folderRow;
        folderTable_->setSelectedIndex(place.folderRow);
        folderTable_->centerSelection(animateFolder);
        loadPatternItemList(place.folderRow);
        itemTable_->setSelectedIndex(place.itemRow);
    }
    itemTable_->centerSelection(animateItem);
    showTwoColumns();
}

void SKScreen::updatePatternCursor() {
    if (panel_->selectionMode() != kPatternMode) return;
    QBDSP& dsp = engine();
    if (globals().SSongMode != 0) {
        if (panel_->songEditor() && SEButtonCurrent_ != 0 && (dsp.playMode & kPlaying)) setSEButtonCurrent(0);
        if (folderTable_->selectedIndex() != dsp.currentSong) {
            folderTable_->setSelectedIndex(dsp.currentSong);
            folderTable_->centerSelection(false);
            loadPatternItemList(dsp.currentSong);
        }
        if (itemTable_->selectedIndex() != dsp.currentSongPattern &&
            rowTag(*itemTable_, dsp.currentSongPattern) != kAddSongEntryTag) {
            itemTable_->setSelectedIndex(dsp.currentSongPattern);
            itemTable_->centerSelection(true);
        }
        if (panel_->songEditor()) updateSongEditLayer();
        itemTable_->hideCellButtons();
        return;
    }
    const PatternPlace place = patternPlace(dsp.goToPattern, globals().SUserBankSplit);
    if (folderTable_->selectedIndex() != place.folderRow) {
        folderTable_->setSelectedIndex(place.folderRow);
        curBankIndex_ = place.folderRow;
        folderTable_->centerSelection(false);
        loadPatternItemList(place.folderRow);
    }
    if (itemTable_->selectedIndex() != place.itemRow) {
        itemTable_->setSelectedIndex(place.itemRow);
        itemTable_->centerSelection(true);
    }
}

void SKScreen::showCurrentPartPreset() {
    if (panel_->selectionMode() != kPartPresetMode) return;
    one_part_param& part = engine().partRecord(engine().curPart);
    folderTable_->setSelectedIndex(-1);
    itemTable_->setSelectedIndex(-1);
    const uint64_t id = part.presetID;
    bool found = false;
    if (id != 0) {
        const int64_t folder = int64_t(id >> 48);
        const int row = rowOfTag(*folderTable_, folder);
        if (row >= 0) {
            folderTable_->setSelectedIndex(row);
            folderTable_->centerSelection(false);
            loadPresetsList(folder);
            const plist::Value* list = folder == 0 ? &QBDSP::userPresetList
                                                   : QBDSP::oscPresetList.dictionary()
                                                         ? QBDSP::oscPresetList.find(std::string(1, char('A' + (folder & 0xFF))))
                                                         : nullptr;
            if (const plist::Array* presets = list ? list->array() : nullptr)
                for (size_t j = 0; j < presets->size() && !found; ++j) {
                    const plist::Value* pid = (*presets)[j].isDictionary() ? (*presets)[j].find("pid") : nullptr;
                    const auto value = pid ? pid->integer() : std::nullopt;
                    if (value && uint64_t(*value) == id) {
                        itemTable_->setSelectedIndex(int(j));
                        itemTable_->centerSelection(false);
                        found = true;
                    }
                }
        }
    }
    if (!found) {
        part.presetID = 0;
        folderTable_->setSelectedIndex(0);
        folderTable_->centerSelection(false);
        loadPresetsList(0);
    }
    showTwoColumns();
}

void SKScreen::showCurrentOsc(bool entering) {
    QBDSP& dsp = engine();
    const one_part_param& part = dsp.partRecord(dsp.curPart);
    const int type = part.partType;
    if (entering) {
        folderTable_->setSelectedIndex(-1);
        itemTable_->setSelectedIndex(-1);
        curSampleFolder_ = -1;
    }
    if (type != kSamplePartType && type != kWavetablePartType) {
        if (!entering) {
            selectTag(*itemTable_, type);
            return;
        }
        for (size_t row = 0; row < folderTable_->cells().size(); ++row) {
            const RowList items = soundItemRows(QBDSP::pcmSampleList, folderTag(int(row)), -1);
            if (items.indexOfTag(type) < 0) continue;
            curSampleFolder_ = int(row);
            loadSamplesList(int(row));
            folderTable_->setSelectedIndex(int(row));
            folderTable_->centerSelection(false);
            selectTag(*itemTable_, type);
            showTwoColumns();
            return;
        }
        return;
    }
    // A user sample or a wavetable: where the sample was imported from.
    std::optional<std::string> name, folder;
    if (part.sample && dsp.sampleCache) {
        name = dsp.sampleCache->getSampleName(part.sample);
        folder = dsp.sampleCache->getSampleFolder(part.sample);
    }
    const std::filesystem::path root = firststart::auFolder();
    std::error_code ignored;
    bool present = name && std::filesystem::exists(root / folder.value_or("") / *name, ignored);
    int64_t tag = kUserSampleTag;
    bool inSubFolder = true;
    std::string rowText = name.value_or("");
    const bool builtIn = name && (std::filesystem::path(*name).extension() == ".tvw" ||
                                  folder.value_or("").find("/tVwT/") != std::string::npos);
    if (builtIn) {
        tag = kWavetableTag;
        rowText = std::filesystem::path(*name).stem().string();
        present = true;
        inSubFolder = false;
    } else if (folder == "Wave") {
        tag = kWavetableTag;
        inSubFolder = false;
    }
    if (entering) currentSamplePath_.clear();
    if (!entering && folderTag(folderTable_->selectedIndex()) != tag) return;
    const int folderRow = rowOfTag(*folderTable_, tag);
    if (present && folderRow >= 0) {
        if (entering) {
            curSampleFolder_ = folderRow;
            folderTable_->setSelectedIndex(folderRow);
            if (inSubFolder && folder) currentSamplePath_ = *folder;
            loadSamplesList(folderRow);
            folderTable_->centerSelection(false);
        }
        const bool single = inSubFolder && !currentSamplePath_.empty();
        if (name) {
            SKTable& list = single ? *singleTable_ : *itemTable_;
            list.setSelectedIndex(rowOfText(list, rowText));
            list.centerSelection(false);
        }
        if (entering) {
            if (single)
                showSingleList();
            else
                showTwoColumns();
        }
        return;
    }
    if (!entering) return;
    curSampleFolder_ = rowOfTag(*folderTable_, kUserSampleTag);
    currentSamplePath_.clear();
    folderTable_->setSelectedIndex(curSampleFolder_);
    loadSamplesList(curSampleFolder_);
    folderTable_->centerSelection(false);
    showTwoColumns();
}

}  // namespace tonvaro
