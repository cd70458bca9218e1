/*
 * Carries out the clear and paste menus on the engine's current part, bar or pattern and reports
 * to the panel that offered them. Both entry points reject bad choices first, then start a
 * separate undo step and record the old state before changing anything. Mixer values and sound
 * defaults go through the panel, while notes and automation are changed in the engine directly. A
 * successful paste empties the part, bar and pattern clipboards; a refused one leaves them as they
 * were.
 */
#include "panel/EditCommands.h"

#include <algorithm>
#include <iterator>

#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/render/QBATM.h"
#include "engine/store/TAVPresetManager.h"
#include "engine/store/UndoMan.h"
#include "panel/EditClipboards.h"
#include "panel/PartClearing.h"

namespace tonvaro {

namespace {

// Passed to clearPartNotes in place of the current page to clear every bar.
constexpr int kAllBars = 8;
constexpr int32_t kClipboardSlot = -3;

// The sound is reset for both init choices; only a whole-part init also drops notes, automation
// and the pad label. The caller must have recorded the part for undo already.
void initPart(QBDSP& e, int part, bool wholePart, EditCommandPanel& panel) {
    initPartSound(e, part, [&panel](int32_t address) { panel.setDefaultParameter(QBParam(address)); });
    one_part_param& record = e.partRecord(part);
    if (wholePart) {
        clearPartNotes(e, part, kAllBars);
        if (record.automator) record.automator->clear();
        std::fill(std::begin(record.label), std::end(record.label), '\0');
        panel.displayPadLabels();
    }
    panel.showMessage(wholePart ? "Part inited" : "Part sound inited");
    panel.partChanged();
    panel.selectPart(part);
    e.midiBonds = 0;
}

bool pastePattern(QBDSP& e, const plist::Dictionary& pattern, EditCommandPanel& panel) {
    // While a pattern change is queued the two numbers differ. Leaving before the undo step and
    // the clipboard slot are touched keeps a refusal free of side effects.
    if (e.goToPattern != e.patternNumber) {
        panel.showMessage("Wait for pattern change!");
        return false;
    }
    e.undoMan->separate();
    e.undoMan->addUndoForEntirePattern();
    QBPatterns->importPreset(kClipboardSlot, pattern);
    e.loadDuduvaPattern(kClipboardSlot);
    // Read before stopPlay, so that play resumes after the switch only if it was running.
    const bool playing = e.playMode & kPlaying;
    if (playing) e.stopPlay();
    e.safeSwitchPattern();
    if (playing) {
        waitForRenderCycle(e);
        panel.playAgain();
    }
    panel.showMessage("Pattern Pasted");
    return true;
}

}  // namespace

void clearCurrentPart(QBDSP& e, int choice, EditCommandPanel& panel) {
    const auto what = ClearChoice(choice);
    if (choice < 0 || what >= ClearChoice::Cancel || !e.undoMan) return;
    const int part = e.curPart;
    e.undoMan->separate();
    // Clearing automation needs only the automator's undo record; the other choices change notes
    // or sound and record the part.
    if (what == ClearChoice::Automation)
        e.undoMan->addUndoForAutomator(part);
    else
        e.undoMan->addUndoForPart(part);
    switch (what) {
        case ClearChoice::CurrentBar:
            clearPartNotes(e, part, e.curPage);
            panel.showMessage("Part bar cleared");
            break;
        case ClearChoice::AllBars:
            clearPartNotes(e, part, kAllBars);
            panel.showMessage("Part notes cleared");
            break;
        case ClearChoice::Automation:
            if (QBATM* automator = e.partRecord(part).automator) automator->clear();
            panel.showMessage("Part automation cleared");
            panel.refreshControls();
            break;
        case ClearChoice::InitPart:
        case ClearChoice::InitPartSound: initPart(e, part, what == ClearChoice::InitPart, panel); break;
        case ClearChoice::Cancel: break;
    }
}

PasteOutcome pasteFromClipboards(QBDSP& e, int choice, EditCommandPanel& panel) {
    EditClipboards& clipboards = editClipboards();
    const auto what = PasteChoice(choice);
    // A missing undo manager is handled like Cancel: part and bar are dropped, pattern and mixer
    // stay.
    if (choice < 0 || what >= PasteChoice::Cancel || !e.undoMan) {
        clipboards.emptyOnCancel();
        return PasteOutcome::Cancelled;
    }
    UndoMan& undo = *e.undoMan;
    const int part = e.curPart;
    // This asks whether a mode exists, not whether it is nonzero, so mode 0 (the entire part)
    // passes.
    if (const auto mode = partPasteMode(what); mode && clipboards.part) {
        undo.separate();
        undo.addUndoForPart(part);
        e.pastePart(*clipboards.part, part, *mode);
        panel.showMessage("Part Pasted");
        panel.partPasted();
    } else if (what == PasteChoice::WholeBar && clipboards.fullBar) {
        undo.separate();
        undo.addUndoForEntirePattern();
        e.pasteBar(*clipboards.fullBar, e.curPage);
        panel.showMessage("Bar Pasted");
    } else if (what == PasteChoice::Pattern && clipboards.pattern && QBPatterns) {
        // Returning here skips the emptying below, so the pattern can still be pasted once the
        // queued change is over.
        if (!pastePattern(e, *clipboards.pattern, panel)) return PasteOutcome::Refused;
    } else if (what == PasteChoice::Mixer && clipboards.mixer) {
        undo.separate();
        undo.addUndoAllParts();
        for (const auto& [address, value] : mixerSettings(*clipboards.mixer)) panel.setParameter(address, value);
        panel.mixerPasted();
        panel.showMessage("Mixer Pasted");
    } else {
        return PasteOutcome::Refused;
    }
    panel.partChanged();
    clipboards.emptyAfterPaste();
    return PasteOutcome::Pasted;
}

}  // namespace tonvaro
