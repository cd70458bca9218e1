#include <algorithm>
#include <cstring>

#include "engine/core/QBDSP.h"
#include "engine/render/QBATM.h"
#include "engine/core/AudioUnitServices.h"
#include "engine/store/TAVFile.h"
#include "engine/store/UndoMan.h"
#include "panel/CommandTexts.h"
#include "panel/ItemLists.h"
#include "panel/SelectionRows.h"
#include "panel/StepEdits.h"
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
namespace {

std::span<one_note> partSteps(one_part_param& part) { return {part.notes, size_t(kStepsPerPart)}; }

std::span<one_note> barSteps(one_part_param& part, int bar) {
    bar = std::clamp(bar, 0, kStepsPerPart / 16 - 1);
    return {part.notes + bar * 16, 16};
}

}  // namespace

bool SKScreen::confirm(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                       std::function<void(int)> handler) {
    auto alert = TAVAlert::alertWithTitle(title, message, buttons,
                                          [handler](int button, std::optional<std::string>) { handler(button); });
    return present(alert);
}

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
    if (auto names = valuesForParameter(QBParam(number), dsp.partRecord(dsp.curPart).partType)) {
        int address = int(number);
        if (number != 0 && !(number & 0xC00) && !(number & 0x8000) && dsp.curPart >= 0 && dsp.curPart <= 15)
            address = int(number) | dsp.curPart * 64;
        valueTableParameter_ = address;
        loadValueTableList(*names);
        showCurrentValue();
        return;
    }
    runMenuCommand(number);
}

void SKScreen::runMenuCommand(int64_t code) {
    QBDSP& dsp = engine();
    const int part = dsp.curPart;
    auto current = [this]() -> one_part_param& { return engine().partRecord(engine().curPart); };
    const std::string done = commandDoneMessage(int32_t(code));
    auto transpose = [this, current, done](int semitones, bool bar) {
        if (undo()) undo()->addUndoForPart(engine().curPart);
        transposeSteps(bar ? barSteps(current(), engine().curPage) : partSteps(current()), semitones);
        showMessage(done);
    };
    auto confirmCommand = [this, code, part](std::function<void(int)> handler) {
        if (const auto question = commandQuestion(int32_t(code), part))
            confirm(question->title, question->message, question->buttons, std::move(handler));
    };
    switch (code) {
    case 0x8009: transpose(+1, false); break;
    case 0x800A: transpose(-1, false); break;
    case 0x8010: transpose(+1, true); break;
    case 0x8011: transpose(-1, true); break;
    case 0x800B:
        confirmCommand([this, current, done](int b) {
            if (b < 0 || b > 2) return;
            if (undo()) undo()->addUndoForPart(engine().curPart);
            quantizeSteps(partSteps(current()), QuantizeChoice(b));
            showMessage(done);
        });
        break;
    case 0x800C:
        confirmCommand([this, current, done](int b) {
            if (b != 0) return;
            if (undo()) undo()->addUndoForPart(engine().curPart);
            for (one_note& step : partSteps(current()))
                if (step.on) step.vel = current().velocity;
            showMessage(done);
        });
        break;
    case 0x800D:
        confirmCommand([this, current, done](int b) {
            if (b != 0) return;
            if (undo()) undo()->addUndoForAutomator(engine().curPart);
            if (current().automator) current().automator->clear();
            showMessage(done);
        });
        break;
    case 0x8013:
        confirmCommand([this, done](int b) {
            if (b != 0) return;
            if (undo()) undo()->addUndoForAutomator(UndoMan::kPatternAutomationPart);
            if (engine().Automator) engine().Automator->clear();
            showMessage(done);
        });
        break;
    case 0x8014:
    case 0x8015: {
        const int direction = code == 0x8014 ? 1 : -1;
        if (undo()) undo()->addUndoForPart(part);
        shiftSteps(partSteps(current()), dsp.patternParams.patternLength, current().lastStep, direction);
        if (current().automator) current().automator->shiftTrack(direction);
        showMessage(done);
        break;
    }
    case 0x8018:
        confirmCommand([this, done](int b) {
            if (b != 0) return;
            QBDSP& e = engine();
            if (undo()) {
                undo()->separate();
                undo()->addUndoForEntirePattern();
            }
            for (int p = 0; p < kParts; ++p) {
                for (one_note& step : partSteps(e.partRecord(p))) writeStep(step, clearedStep());
                if (e.partRecord(p).automator) e.partRecord(p).automator->clear();
                for (auto [n, v] : {std::pair{29, 0.0f}, {31, 1.0f}, {27, 0.0f}, {33, 0.0f}, {41, 0.0f},
                                    {42, 0.0f}, {43, 0.0f}})
                    panel_->safeSetParameter(p * 64 + n, v);
            }
            if (e.Automator) e.Automator->clear();
            panel_->safeSetParameter(1033, 1);
            panel_->safeSetParameter(1044, -1);
            panel_->safeSetParameter(1045, 1);
            showMessage(done);
        });
        break;
    case 0x8020:
    case 0x8021: {
        const bool all = code == 0x8021;
        confirmCommand([this, all, done](int b) {
            if (b != 0) return;
            QBDSP& e = engine();
            if (undo()) all ? undo()->addUndoAllParts() : undo()->addUndoForPart(e.curPart);
            for (int p = all ? 0 : int(e.curPart); p < (all ? kParts : e.curPart + 1); ++p) {
                cloneBarSteps(partSteps(e.partRecord(p)), e.patternParams.patternLength, e.curPage);
                if (e.partRecord(p).automator) e.partRecord(p).automator->cloneBar(e.curPage);
            }
            showMessage(done);
        });
        break;
    }
    case 0x9000: {
        auto alert = TAVAlert::inputTextTitle(
            "Enter part label:", "(8 symbols max)", std::string(current().label, strnlen(current().label, 10)), "OK",
            "Cancel", [this, current](int button, std::optional<std::string> text) {
                if (button != 1 || !text) return;
                if (undo()) {
                    undo()->separate();
                    undo()->addUndoForPart(engine().curPart);
                }
                // At most 8 characters, cut on a character boundary so that
                // the label and its terminator fit the 10-byte field.
                size_t bytes = 0, characters = 0;
                while (bytes < text->size() && characters < 8) {
                    size_t next = bytes + 1;
                    while (next < text->size() && (uint8_t((*text)[next]) & 0xC0) == 0x80) ++next;
                    if (next > 9) break;
                    bytes = next;
                    ++characters;
                }
                char* label = current().label;
                std::memset(label, 0, 10);
                std::memcpy(label, text->data(), bytes);
                // The panel re-enters the menus itself, so that its mode and
                // the lists shown agree.
                panel_->setSelectionMode(kMainDisplay);
                panel_->enterSelectionMode(kMenuMode);
                panel_->panelEffect("displayPadLabels", 0);
                showPartNumber();
            });
        present(alert);
        break;
    }
    case 0x9001: panel_->rename(); break;
    case 0x8114:
        confirm("Midi Learn",
                "Hint: You can also start Midi Learn by tapping very quickly any knob 3 times. Now:\n"
                "1) Tap any knob or button, it starts blinking\n2) Move your midi controller\n"
                "3) Tap WRITE button to confirm and save changes.",
                {"OK"}, [this](int) { panel_->panelEffect("setMidiLearnControlOnPitchKnob", 0); });
        break;
    case 0x8115:
        confirm("Reset Midi Learn map?", "Do you want to reset midi controlers to default mapping?",
                {"Reset", "Cancel"}, [this](int b) {
                    if (b != 0) return;
                    QBDSP& e = engine();
                    if (e.audioUnit) {
                        e.audioUnit->unitSettings().erase("midiMapping");
                        e.audioUnit->unitSettings().erase("midiMappingTypes");
                    }
                    e.initMidiMapping();
                });
        break;
    case 0xAA00:
        confirm("Save bus config?",
                "This will save current multi out bus assignment as default configuration for all newly created "
                "VQ-48 multi-out audio units.",
                {"Save", "Cancel"}, [this](int b) {
                    if (b != 0) return;
                    plist::Data busses(kParts);
                    for (int p = 0; p < kParts; ++p) busses[size_t(p)] = uint8_t(std::min<int>(engine().SBusAssign[p], 7));
                    TAVFile::globalOptions()["defaultBusses"] = busses;
                    TAVFile::synchronizeOptions();
                });
        break;
    default: break;
    }
}

}  // namespace tonvaro
