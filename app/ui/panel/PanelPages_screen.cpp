// What the screen asks of the pages: the effects the pages perform
// themselves, and those other parts of the app set with setPanelEffect.

#include "app/engine/AppEngine.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/QBBar.h"
#include "app/ui/widgets/QBTouchPad.h"
#include "app/ui/widgets/RKButton.h"
#include "panel/EditorLights.h"

namespace tonvaro {

// The screen's handler holds only a weak reference, so a screen that outlives the pages calls into
// nothing instead of a dead object. weak_from_this is empty until a shared_ptr owns the pages, so
// this must not run from the constructor: each effect would then be dropped silently.
void PanelPages::wireScreen() {
    std::weak_ptr<PanelPages> pages = weak_from_this();
    screen_->panelEffectHandler = [pages](PanelEffect effect, int value, const std::string& text) {
        if (auto self = pages.lock()) self->performPanelEffect(effect, value, text);
    };
    connectScreenHooks();
}

// A second handler for the same effect replaces the first, and an empty one turns the effect off.
// Setting one for an effect that performPanelEffect carries out itself does not change what the
// screen gets, because only the last group of its switch looks here.
void PanelPages::setPanelEffect(PanelEffect effect, PanelEffectHandler handler) {
    panelEffects_[effect] = std::move(handler);
}

// The result tells whether a handler ran. An effect that was never set and one set to an empty
// function both give false, so an empty std::function is never called, which would throw.
bool PanelPages::runPanelEffect(PanelEffect effect, int value, const std::string& text) {
    const auto found = panelEffects_.find(effect);
    if (found == panelEffects_.end() || !found->second) return false;
    found->second(value, text);
    return true;
}

// What value means depends on the effect: a skin number, a parameter, a song index, a position or
// a flag. The text reaches only AddNewSong and the handlers set from outside.
void PanelPages::performPanelEffect(PanelEffect effect, int value, const std::string& text) {
    using E = PanelEffect;
    switch (effect) {
    // The screen has switched its browsing mode already: the buttons follow.
    case E::EnterSelectionMode: lightSelectionMode(value); break;
    case E::ChangeSkinPresetTo: changeSkinPresetTo(value); break;
    case E::ChangeFont: changeFont(); break;
    case E::ChangeKnobsStyle: changeKnobsStyle(); break;
    case E::ChangeKnobsColor: changeKnobsColor(); break;
    case E::ChangeBackgroundColor: changeBackgroundColor(); break;
    case E::ChangeBackgroundTexture: changeBackgroundTexture(); break;
    case E::ChangeButtonsStyle: changeButtonsStyle(); break;
    case E::ChangePadStyle:
        changePadStyle();
        displayPadLabels();
        break;
    case E::TouchPadSetSkin:
        if (touchPad_) touchPad_->setSkin(value);
        break;
    case E::SetBarButtonStyle:
        if (barControl_) barControl_->setButtonStyle(value);
        break;
    case E::BarChangeHue:
        if (barControl_) barControl_->changeHue();
        break;
    case E::ShowScreenGlow: showScreenGlow(); break;
    case E::RedrawMixer: redrawMixer(); break;
    case E::DisplayKeyLabels: displayKeyLabels(); break;
    case E::DisplayPadLabels: displayPadLabels(); break;
    case E::DisplayPadMode: displayPadMode(); break;
    case E::EnterButtonValue:
        if (enterButton_) enterButton_->setValue(value);
        break;
    case E::EditorLights: showEditorLights(value != 0, editorButton_.get(), enterButton_.get()); break;
    case E::UpdateControlWithParameter: updateControlWithParameter(QBParam(value)); break;
    case E::RefreshAllControls: readControls(); break;
    case E::UpdateEditLabels: updateEditLabels(); break;
    case E::ShowPresetName: showPresetName(); break;
    // 0 is the transport number that the song editing code names kStop.
    case E::StopPlay: transportButton(0); break;
    case E::AddNewSong: addNewSong(text); break;
    case E::CloneSong: cloneSong(); break;
    // The flag decides whether the user patterns the song lists are initialised along with its
    // removal.
    case E::DeleteSong: deleteSong(value, false); break;
    case E::DeleteSongAndPatterns: deleteSong(value, true); break;
    // Here value is the position; the song is the current one.
    case E::SongFuncMenu: songFuncMenu(int(engine_.currentSong), value); break;
    case E::Rename: rename(); break;
    case E::SavePartPreset: savePartPreset(); break;
    case E::DeletePreset: deletePartPreset(value); break;
    case E::DeleteAllUserPatterns: deleteAllUserPatterns(); break;
    // The settings page's changes, through the screen.
    case E::SetBarModel:
        // The model comes from the settings and not from value, so the setting must be stored
        // before this effect is sent.
        if (barControl_) barControl_->setModel(engine_.globals.SBarSelector);
        break;
    case E::ChangeTapOrLoop: changeTapOrLoop(); break;
    case E::RefreshMixer:
        // A request made while another page is up is dropped, not kept for later.
        if (screenPage_ == 1) refreshMixer();
        break;
    case E::UpdateLinkState: updateLinkState(); break;
    // Performed by the handlers other parts of the app set; nothing happens
    // for one that none has set.
    case E::ShowDocumentPicker: case E::SetBufferSize: case E::ChangeSampleRate: case E::VirtualMidiIn:
    case E::VirtualMidiOut: case E::ImportPatternFile: case E::ImportBankFile: case E::ImportSongFile:
    case E::SampleFileMenu: case E::FixPartInfoLabel: case E::SelectPart:
    case E::UpdateAllParameters: case E::SetMidiLearnControlOnPitchKnob:
        runPanelEffect(effect, value, text);
        break;
    }
}

}  // namespace tonvaro
