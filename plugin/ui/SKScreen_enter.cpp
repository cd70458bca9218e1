/*
 * Decides what ENTER does from the state of the screen: an open value list is left, a sample row
 * opens a picker or a folder, and a menu row opens its value list or runs a command. Commands go
 * first to runUtilsCommand, which calls back through the host built here, and then to the few
 * handled in this class. Questions pass through present to the panel, and their handlers look up
 * the engine and the current part when the answer comes, not when the question is asked.
 */
#include <algorithm>
#include <cstring>

#include "engine/core/QBDSP.h"
#include "engine/core/AudioUnitServices.h"
#include "engine/store/TAVFile.h"
#include "engine/store/UndoMan.h"
#include "panel/CommandTexts.h"
#include "panel/ItemLists.h"
#include "panel/MenuNumbers.h"
#include "panel/PanelEffect.h"
#include "panel/SelectionRows.h"
#include "panel/UtilsCommands.h"
#include "panel/ValueNames.h"
#include "platform/sg/Actions.h"
#include "platform/ui/TAVAlert.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVSprite.h"

// ENTER: folders of the sample browser, value lists and the menu commands.
namespace tonvaro {

bool SKScreen::confirm(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                       std::function<void(int)> handler) {
    auto alert = TAVAlert::alertWithTitle(title, message, buttons,
                                          [handler](int button, std::optional<std::string>) { handler(button); });
    return present(alert);
}

// Returns whether the panel took the alert. One that it refuses is released here, and a null alert
// counts as not shown.
bool SKScreen::present(const std::shared_ptr<TAVAlert>& alert) {
    if (!alert) return false;
    if (panel_->presentAlert(alert)) return true;
    alert->release();
    return false;
}

void SKScreen::enterButton() {
    if (valueTable_) {
        exitButton();
        return;
    }
    const int mode = panel_->selectionMode();
    if (mode == kPartWaveMode) {
        SKTable& list = sampleList();
        const auto cell = list.selectedCell();
        if (!cell) return;
        list.centerSelection(true);
        const int64_t tag = int64_t(cell->tag());
        if (tag >= kOpenSampleTag && tag <= kImportWavetableTag) {
            showDocumentPicker(int(tag));
        } else if (tag == kSubFolderTag && !subfolderOverlay_->hasActions()) {
            currentSamplePath_ = (std::filesystem::path(currentSamplePath_) / cell->text()).string();
            // The previous run ended faded out, so the opacity is restored, and the width starts
            // from nothing. Opening takes 0.15 and fading 0.1, and until both are over the folder
            // rows do not react.
            subfolderOverlay_->removeAllActions();
            subfolderOverlay_->setVisible(true);
            subfolderOverlay_->setOpacity(1);
            subfolderOverlay_->setScale(0, 1);
            loadSamplesList(curSampleFolder_);
            subfolderOverlay_->run(sg::actions::sequence({sg::actions::scaleTo(1, 1, 0.15), sg::actions::fadeOut(0.1)}));
        } else if (tag == kParentFolderTag && !subfolderOverlay_->hasActions()) {
            closeSamplesFolder();
        }
        return;
    }
    if (mode != kMenuMode) return;
    const auto cell = itemTable_->selectedCell();
    if (!cell) return;
    itemTable_->centerSelection(true);
    const int64_t number = int64_t(cell->tag());
    QBDSP& dsp = engine();
    // A parameter with named values opens as a list; a number without names is treated as a
    // command.
    if (auto names = valuesForParameter(QBParam(number), dsp.partRecord(dsp.curPart).partType)) {
        int address = int(number);
        // A part-relative number is bound to the current part now, so the stored address keeps its
        // part even if another becomes current. Number 5 on part 2 becomes 5 | 2 *
        // kPartAddressStride; other numbers pass unchanged.
        if (isPartRelative(int32_t(number)) && dsp.curPart >= 0 && dsp.curPart <= 15)
            address = int(number) | dsp.curPart * kPartAddressStride;
        valueTableParameter_ = address;
        loadValueTableList(*names);
        showCurrentValue();
        return;
    }
    runMenuCommand(number);
}

void SKScreen::runMenuCommand(int64_t code) {
    if (runUtilsCommand(code, utilsCommandHost())) return;
    switch (code) {
    case kPartLabelEntry: askPartLabel(); break;
    case kPatternNameEntry: panel_->rename(); break;
    case kMidiLearn: showMidiLearnHint(); break;
    case kResetMidiLearn: askResetMidiLearn(); break;
    case kSaveBusAssignment: askSaveBusAssignment(); break;
    default: break;
    }
}

// The plug-in's screen records undo steps in song mode too, and an answer
// edits the part current when it comes.
UtilsCommandHost SKScreen::utilsCommandHost() {
    // The callbacks hold this, so the host must not outlive the screen. They fetch the engine when
    // called, not when the host is built.
    UtilsCommandHost host;
    host.engine = [this]() -> QBDSP& { return engine(); };
    host.ask = [this](const CommandQuestion& question, std::function<void(int)> answer) {
        confirm(question.title, question.message, question.buttons, std::move(answer));
    };
    host.showMessage = [this](const std::string& message) { showMessage(message); };
    host.setParameter = [this](QBParam address, float value) { panel_->safeSetParameter(int32_t(address), value); };
    return host;
}

void SKScreen::askPartLabel() {
    const one_part_param& record = engine().partRecord(engine().curPart);
    auto alert = TAVAlert::inputTextTitle("Enter part label:", "(8 symbols max)",
                                          std::string(record.label, strnlen(record.label, 10)), "OK", "Cancel",
                                          [this](int button, std::optional<std::string> text) {
                                              // The answer is tested against 1 here, whereas the
                                              // reset and save questions asked through confirm act
                                              // on 0, so the two numberings must not be mixed.
                                              if (button == 1 && text) setPartLabel(*text);
                                          });
    present(alert);
}

void SKScreen::setPartLabel(const std::string& text) {
    if (undo()) {
        undo()->separate();
        undo()->addUndoForPart(engine().curPart);
    }
    // At most 8 characters, cut on a character boundary so that the label
    // and its terminator fit the 10-byte field.
    size_t bytes = 0, characters = 0;
    // Continuation bytes (10xxxxxx in UTF-8) travel with their lead byte and are not counted.
    // Eight ASCII letters take 8 bytes; of five two-byte letters four fit, since the fifth would
    // end at byte 10, past the limit of 9.
    while (bytes < text.size() && characters < 8) {
        size_t next = bytes + 1;
        while (next < text.size() && (uint8_t(text[next]) & 0xC0) == 0x80) ++next;
        if (next > 9) break;
        bytes = next;
        ++characters;
    }
    char* label = engine().partRecord(engine().curPart).label;
    // Clearing all ten bytes first supplies the terminator, as at most nine are copied over them,
    // and leaves no tail of a longer old label.
    std::memset(label, 0, 10);
    std::memcpy(label, text.data(), bytes);
    // The panel re-enters the menus itself, so that its mode and the lists
    // shown agree.
    panel_->setSelectionMode(kMainDisplay);
    panel_->enterSelectionMode(kMenuMode);
    panel_->panelEffect(PanelEffect::DisplayPadLabels, 0);
    showPartNumber();
}

// Learning starts when the hint is answered, whichever button is reported, not when it appears.
void SKScreen::showMidiLearnHint() {
    confirm("Midi Learn",
            "Hint: You can also start Midi Learn by tapping very quickly any knob 3 times. Now:\n"
            "1) Tap any knob or button, it starts blinking\n2) Move your midi controller\n"
            "3) Tap WRITE button to confirm and save changes.",
            {"OK"}, [this](int) { panel_->panelEffect(PanelEffect::SetMidiLearnControlOnPitchKnob, 0); });
}

void SKScreen::askResetMidiLearn() {
    confirm("Reset Midi Learn map?", "Do you want to reset midi controlers to default mapping?", {"Reset", "Cancel"},
            [this](int button) {
                if (button != 0) return;
                QBDSP& dsp = engine();
                if (dsp.audioUnit) {
                    dsp.audioUnit->unitSettings().erase("midiMapping");
                    dsp.audioUnit->unitSettings().erase("midiMappingTypes");
                }
                dsp.initMidiMapping();
            });
}

void SKScreen::askSaveBusAssignment() {
    confirm("Save bus config?",
            "This will save current multi out bus assignment as default configuration for all newly created "
            "VQ-48 multi-out audio units.",
            {"Save", "Cancel"}, [this](int button) {
                if (button != 0) return;
                // The assignment is read when Save is pressed, so changes made while the question
                // is open are included. Values above 7 are stored as 7, the top of the range that
                // setBusForCurrentPart allows.
                plist::Data busses(kParts);
                for (int p = 0; p < kParts; ++p) busses[size_t(p)] = uint8_t(std::min<int>(engine().SBusAssign[p], 7));
                TAVFile::globalOptions()["defaultBusses"] = busses;
                TAVFile::synchronizeOptions();
            });
}

}  // namespace tonvaro
