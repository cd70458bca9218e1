#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/QBDSP.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/store/ChangeNotices.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"
#include "panel/SelectionRows.h"

// The pattern menu's operations on one user pattern of the pattern
// selector: rename, init and duplicate. None acts in song mode or on a
// factory pattern.
namespace tonvaro {

namespace {

bool isUserPattern(int pattern) {
    return pattern >= 0 && pattern < PatternFiles::kUserPatterns;
}

bool isCurrentPattern(const QBDSP& engine, int pattern) {
    return engine.patternNumber == pattern;
}

}  // namespace

void QBScreen::renamePattern(int pattern, const std::string& name) {
    QBDSP& dsp = engine();
    if (dsp.globals.SSongMode != 0 || !isUserPattern(pattern)) return;
    if (!dsp.renamePattern(pattern, name)) showMessage("Pattern not saved!");
    enterSelectionMode(kPatternMode);
}

void QBScreen::initPattern(int pattern) {
    QBDSP& dsp = engine();
    if (dsp.globals.SSongMode != 0 || !isUserPattern(pattern)) return;
    if (dsp.playMode & 1) {
        dsp.stopPlay();
        waitForRenderCycle(dsp);
    }
    if (!dsp.initPattern(pattern)) showMessage("Pattern file not removed!");
    const int row = itemTable_->selectedIndex();
    if (isCurrentPattern(dsp, pattern)) {
        if (dsp.undoMan) dsp.undoMan->clear();
        dsp.loadDuduvaPattern(pattern);
        dsp.safeSwitchPattern();
    }
    enterSelectionMode(kPatternMode);
    if (row >= 0 && row < itemTable_->cellCount()) {
        selectItem(row);
        itemTable_->centerSelection(false);
    }
}

void QBScreen::duplicatePattern(int pattern) {
    QBDSP& dsp = engine();
    if (dsp.globals.SSongMode != 0 || !isUserPattern(pattern) || !QBPatterns) return;
    const int32_t free = QBPatterns->getEmptyUserPreset(pattern);
    if (!isUserPattern(free)) {
        showMessage("No free user patterns!");
        return;
    }
    if (isCurrentPattern(dsp, pattern)) {
        if (!dsp.savePattern(free)) {
            showMessage("Pattern not saved!");
            return;
        }
        if (dsp.undoMan) dsp.undoMan->clear();
        dsp.patternNumber = free;
        dsp.goToPattern = free;
        dsp.patternChanged = dsp.patternChanged + 1;
    } else {
        // The copy gets its own file at once, as a saved pattern does, so
        // that it outlives the session even when it is never opened.
        if (!QBPatterns->importPreset(free, QBPatterns->exportPreset(pattern)) ||
            !PatternFiles::writeUserPattern(free, QBPatterns->exportPreset(free))) {
            showMessage("Pattern not saved!");
            return;
        }
        ChangeNotices::forThisProcess().announcePatternSaved(free);
    }
    showMessage("Pattern duplicated");
    enterSelectionMode(kPatternMode);
}

}  // namespace tonvaro
