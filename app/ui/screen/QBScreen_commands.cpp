#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/QBDSP.h"
#include "engine/store/UndoMan.h"
#include "engine/store/Utf8Prefix.h"
#include "panel/CommandTexts.h"
#include "panel/ItemLists.h"
#include "panel/MenuLists.h"
#include "panel/MenuNumbers.h"
#include "panel/MenuTree.h"
#include "panel/ScreenText.h"
#include "panel/SelectionRows.h"
#include "panel/UtilsCommands.h"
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
        notifyPanel(PanelEffect::ShowDocumentPicker, int(tag));
    }
}

void QBScreen::runMenuCommand(int64_t code) {
    if (runUtilsCommand(code, utilsCommandHost())) return;
    switch (code) {
    case kDeleteAllUserPatterns: askDeleteAllUserPatterns(); break;
    case kPartLabelEntry: askPartLabel(); break;
    case kPatternNameEntry: notifyPanel(PanelEffect::Rename, 0); break;
    default: runSongCommand(code); break;
    }
}

// The app's screen records no undo step of the part and pattern edits in song
// mode, and an answer edits the part that was current when it was asked.
UtilsCommandHost QBScreen::utilsCommandHost() {
    UtilsCommandHost host;
    host.engine = [this]() -> QBDSP& { return engine(); };
    host.ask = [this](const CommandQuestion& question, std::function<void(int)> answer) {
        ask({question.title, question.message, question.buttons, std::nullopt,
             [answer = std::move(answer)](int button, std::optional<std::string>) { answer(button); }});
    };
    host.showMessage = [this](const std::string& message) { showMessage(message); };
    host.setParameter = [this](QBParam address, float value) { engine().safeSetParameter(address, value); };
    host.undoInSongMode = false;
    host.partWhenAnswered = false;
    return host;
}

void QBScreen::askDeleteAllUserPatterns() {
    if (engine().globals.SSongMode != 0) return;
    const std::optional<CommandQuestion> question = commandQuestion(kDeleteAllUserPatterns, currentPart(engine()));
    if (!question) return;
    ask({question->title, question->message, question->buttons, std::nullopt,
         [this](int button, std::optional<std::string>) {
             if (button == 0) notifyPanel(PanelEffect::DeleteAllUserPatterns, 0);
         }});
}

void QBScreen::askPartLabel() {
    const int part = currentPart(engine());
    const one_part_param& record = engine().partRecord(part);
    ask({"Enter part label:", "(8 symbols max)", {"OK", "Cancel"}, textOfNameField(record.label, sizeof record.label),
         [this, part](int button, std::optional<std::string> text) {
             if (button == 1 && text) setPartLabel(part, *text);
         }});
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
    notifyPanel(PanelEffect::DisplayPadLabels, 0);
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
