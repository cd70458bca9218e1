#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "app/ui/screen/AppMenuTree.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/QBDSP.h"
#include "engine/render/QBATM.h"
#include "engine/store/UndoMan.h"
#include "engine/store/Utf8Prefix.h"
#include "panel/CommandTexts.h"
#include "panel/ItemLists.h"
#include "panel/MenuLists.h"
#include "panel/MenuNumbers.h"
#include "panel/ScreenText.h"
#include "panel/SelectionRows.h"
#include "panel/StepEdits.h"
#include "panel/ValueNames.h"
#include "platform/sg/Actions.h"
#include "platform/sg/Timing.h"

// ENTER and the menu commands: value pop-ups, the sound browser's folder
// rows, and the commands that edit the current part or pattern (asking
// first where they destroy or need a name).
namespace tonvaro {

namespace {

constexpr size_t kLabelCharacters = 8, kLabelBytes = 9;  // and a terminator: the 10-byte field

int currentPart(const QBDSP& engine) { return std::clamp(int(engine.curPart), 0, kParts - 1); }

std::span<one_note> partSteps(one_part_param& part) { return {part.notes, size_t(kStepsPerPart)}; }

std::span<one_note> barSteps(one_part_param& part, int bar) {
    bar = std::clamp(bar, 0, kStepsPerPart / 16 - 1);
    return {part.notes + bar * 16, 16};
}

int patternBars(const QBDSP& engine) { return std::clamp(int(engine.patternParams.patternLength), 1, 8); }

}  // namespace

void QBScreen::ask(ScreenQuestion question) {
    if (askHandler) askHandler(std::move(question));
}

void QBScreen::enterButton() {
    if (valueTable_) {
        if (valueTableParameter_ == kSongPatternChooser) return addChosenPatternToSong();
        // The value was applied while the pop-up was scrolled.
        exitButton();
        return;
    }
    if (selectionMode_ == kPartWaveMode) return enterInSoundBrowser();
    if (selectionMode_ != kMenuMode) return;
    const TAVCell* cell = itemTable_->selectedCell();
    if (!cell || !cell->enabled()) return;
    itemTable_->centerSelection(true);
    const int64_t number = int64_t(itemTable_->tagOfCell(itemTable_->selectedIndex()));
    const int part = currentPart(engine());
    if (auto names = valuesForParameter(QBParam(number), engine().partRecord(part).partType)) {
        valueTableParameter_ = int(menuItemAddress(int32_t(number), part));
        loadValueTableList(*names);
        showCurrentValue();
        return;
    }
    runMenuCommand(number);
}

void QBScreen::enterInSoundBrowser() {
    TAVTable& list = sampleList();
    const TAVCell* cell = list.selectedCell();
    if (!cell) return;
    list.centerSelection(true);
    const int64_t tag = int64_t(list.tagOfCell(list.selectedIndex()));
    if (tag == kSubFolderTag) {
        // Folder names come from the disk: one path component, never a way out.
        const std::string& name = cell->string();
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return;
        if (subfolderOverlay_->hasActions()) return;  // the last folder is still sliding in
        currentSamplePath_ = currentSamplePath_.empty() ? name : currentSamplePath_ + "/" + name;
        // A cover slides in from the right, the folder's files load under it,
        // and it fades away.
        subfolderOverlay_->setHidden(false);
        subfolderOverlay_->setAlpha(1);
        subfolderOverlay_->setPosition({w_, -8.5});
        subfolderOverlay_->run(sg::actions::sequence(
            {sg::actions::moveTo({0, -8.5}, 0.15).withTiming(sg::timing::exponentialOut),
             sg::actions::call([this] { loadSamplesList(curSampleFolder_); }), sg::actions::fadeOut(0.1),
             sg::actions::hide()}));
    } else if (tag == kParentFolderTag && !subfolderOverlay_->hasActions()) {
        closeSamplesFolder();
    } else if (tag >= kOpenSampleTag && tag <= kImportWavetableTag) {
        notifyPanel("showDocumentPicker", int(tag));
    }
}

void QBScreen::runMenuCommand(int64_t code) {
    QBDSP& dsp = engine();
    UndoMan* undo = dsp.undoMan.get();
    const bool songMode = dsp.globals.SSongMode != 0;
    // The part and pattern edits record no undo step in song mode.
    UndoMan* partUndo = songMode ? nullptr : undo;
    const int part = currentPart(dsp);
    const std::string done = commandDoneMessage(int32_t(code));
    auto transpose = [&](int semitones, bool bar) {
        if (partUndo) partUndo->addUndoForPart(part);
        one_part_param& record = dsp.partRecord(part);
        transposeSteps(bar ? barSteps(record, dsp.curPage) : partSteps(record), semitones);
        showMessage(done);
    };
    // Asks the command's question; every answer finds the engine and the
    // part again through the screen, and a later part change does not
    // redirect an open question.
    auto confirm = [this, code, part](std::function<void(int)> answer) {
        const std::optional<CommandQuestion> question = commandQuestion(int32_t(code), part);
        if (!question) return;
        ask({question->title, question->message, question->buttons, std::nullopt,
             [answer = std::move(answer)](int button, std::optional<std::string>) { answer(button); }});
    };
    switch (code) {
    case 0x8009: transpose(+1, false); break;
    case 0x800A: transpose(-1, false); break;
    case 0x8010: transpose(+1, true); break;
    case 0x8011: transpose(-1, true); break;
    case 0x800B:
        confirm([this, part, partUndo, done](int button) {
            if (button < 0 || button > 2) return;
            if (partUndo) partUndo->addUndoForPart(part);
            quantizeSteps(partSteps(engine().partRecord(part)), QuantizeChoice(button));
            showMessage(done);
        });
        break;
    case 0x800C:
        confirm([this, part, partUndo, done](int button) {
            if (button != 0) return;
            if (partUndo) partUndo->addUndoForPart(part);
            one_part_param& record = engine().partRecord(part);
            for (one_note& step : partSteps(record))
                if (step.on) step.vel = record.velocity;
            showMessage(done);
        });
        break;
    case 0x800D:
        confirm([this, part, partUndo, done](int button) {
            if (button != 0) return;
            if (partUndo) partUndo->addUndoForAutomator(part);
            if (QBATM* automator = engine().partRecord(part).automator) automator->clear();
            showMessage(done);
        });
        break;
    case 0x8013:
        confirm([this, partUndo, done](int button) {
            if (button != 0) return;
            if (partUndo) partUndo->addUndoForAutomator(UndoMan::kPatternAutomationPart);
            if (engine().Automator) engine().Automator->clear();
            showMessage(done);
        });
        break;
    case 0x8014:
    case 0x8015: {
        const int direction = code == 0x8014 ? 1 : -1;
        if (partUndo) partUndo->addUndoForPart(part);
        one_part_param& record = dsp.partRecord(part);
        shiftSteps(partSteps(record), patternBars(dsp), record.lastStep, direction);
        if (record.automator) record.automator->shiftTrack(direction);
        showMessage(done);
        break;
    }
    case 0x8018:
        confirm([this, partUndo](int button) {
            if (button == 0) emptyPattern(partUndo);
        });
        break;
    case 0x8020:
    case 0x8021: {
        const bool all = code == 0x8021;
        confirm([this, all, part, partUndo, done](int button) {
            if (button != 0) return;
            QBDSP& e = engine();
            if (partUndo) all ? partUndo->addUndoAllParts() : partUndo->addUndoForPart(part);
            const int bar = std::clamp(int(e.curPage), 0, 7);
            for (int p = all ? 0 : part; p <= (all ? kParts - 1 : part); ++p) {
                cloneBarSteps(partSteps(e.partRecord(p)), patternBars(e), bar);
                if (QBATM* automator = e.partRecord(p).automator) automator->cloneBar(bar);
            }
            showMessage(done);
        });
        break;
    }
    case 0x810A:
        if (songMode) break;
        confirm([this](int button) {
            if (button == 0) notifyPanel("deleteAllUserPatterns", 0);
        });
        break;
    case kPartLabelEntry: {
        const one_part_param& record = dsp.partRecord(part);
        ask({"Enter part label:", "(8 symbols max)", {"OK", "Cancel"},
             textOfNameField(record.label, sizeof record.label),
             [this, part](int button, std::optional<std::string> text) {
                 if (button == 1 && text) setPartLabel(part, *text);
             }});
        break;
    }
    case kPatternNameEntry: notifyPanel("rename", 0); break;
    default: runSongCommand(code); break;
    }
}

void QBScreen::emptyPattern(UndoMan* undo) {
    QBDSP& e = engine();
    if (undo) {
        undo->separate();
        undo->addUndoForEntirePattern();
    }
    for (int p = 0; p < kParts; ++p) {
        for (one_note& step : partSteps(e.partRecord(p))) writeStep(step, clearedStep());
        if (QBATM* automator = e.partRecord(p).automator) automator->clear();
        // Time shift, note gate, mute, mute group, groove and randomness back
        // to their starting values; the sound stays.
        for (auto [number, value] : {std::pair{29, 0.0f}, {31, 1.0f}, {27, 0.0f}, {33, 0.0f}, {41, 0.0f},
                                     {42, 0.0f}, {43, 0.0f}})
            e.safeSetParameter(QBParam(p * 64 + number), value);
    }
    if (e.Automator) e.Automator->clear();
    e.safeSetParameter(QBParam(1033), 1);
    e.safeSetParameter(QBParam(1044), -1);
    e.safeSetParameter(QBParam(1045), 1);
    showMessage(commandDoneMessage(0x8018));
}

void QBScreen::setPartLabel(int part, const std::string& text) {
    QBDSP& dsp = engine();
    if (dsp.undoMan) {
        dsp.undoMan->separate();
        dsp.undoMan->addUndoForPart(part);
    }
    // The first 8 characters, cut between characters so that the label and
    // its terminator fit the 10-byte field.
    const std::string_view kept = wholeCharactersWithin(utf8PrefixCharacters(text, kLabelCharacters), kLabelBytes);
    char* label = dsp.partRecord(part).label;
    std::memset(label, 0, sizeof dsp.partRecord(part).label);
    std::memcpy(label, kept.data(), kept.size());
    enterSelectionMode(kMenuMode);
    notifyPanel("displayPadLabels", 0);
    showPartNumber();
}

void QBScreen::openMenuForParameter(int number) {
    if (!editor_->isHidden()) return;
    const bool songMode = engine().globals.SSongMode != 0;
    const std::optional<MenuPlace> place = menuPlaceForParameter(appMenuTree(), number, songMode);
    if (!place) return;
    enterSelectionMode(kMenuMode);
    selectFolder(place->folderRow);
    selectItem(place->itemRow);
    if (place->enterAtOnce) enterButton();
}

}  // namespace tonvaro
