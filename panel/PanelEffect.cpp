/*
 * Turns a panel effect into fixed text for records and messages. The lookup is one switch with no
 * state: each enumerator returns its own spelling with the first letter lowered, so ChangeFont
 * gives "changeFont". The enum and this switch must change together, since a value without a case
 * ends in the empty text.
 */
#include "panel/PanelEffect.h"

namespace tonvaro {

// The result points at a string literal, so it stays valid for the whole run, must not be freed
// and is never null.
const char* panelEffectName(PanelEffect effect) {
    using E = PanelEffect;
    // With no default label, a compiler that warns about unhandled enumerators can point out an
    // effect added to the enum but not here; a default would silence that.
    switch (effect) {
    case E::ChangeSkinPresetTo: return "changeSkinPresetTo";
    case E::ChangeFont: return "changeFont";
    case E::ChangeKnobsStyle: return "changeKnobsStyle";
    case E::ChangeKnobsColor: return "changeKnobsColor";
    case E::ChangeBackgroundColor: return "changeBackgroundColor";
    case E::ChangeBackgroundTexture: return "changeBackgroundTexture";
    case E::ChangePadStyle: return "changePadStyle";
    case E::ChangeButtonsStyle: return "changeButtonsStyle";
    case E::TouchPadSetSkin: return "touchPadSetSkin";
    case E::SetBarButtonStyle: return "setBarButtonStyle";
    case E::SetBarModel: return "setBarModel";
    case E::BarChangeHue: return "barChangeHue";
    case E::ChangeTapOrLoop: return "changeTapOrLoop";
    case E::RedrawMixer: return "redrawMixer";
    case E::FixPartInfoLabel: return "fixPartInfoLabel";
    case E::DisplayPadLabels: return "displayPadLabels";
    case E::DisplayKeyLabels: return "displayKeyLabels";
    case E::DisplayPadMode: return "displayPadMode";
    case E::EditorLights: return "editorLights";
    case E::UpdateControlWithParameter: return "updateControlWithParameter";
    case E::SelectPart: return "selectPart";
    case E::StopPlay: return "stopPlay";
    case E::UpdateAllParameters: return "updateAllParameters";
    case E::SetMidiLearnControlOnPitchKnob: return "setMidiLearnControlOnPitchKnob";
    case E::EnterSelectionMode: return "enterSelectionMode";
    case E::EnterButtonValue: return "enterButtonValue";
    case E::RefreshAllControls: return "refreshAllControls";
    case E::UpdateEditLabels: return "updateEditLabels";
    case E::ShowScreenGlow: return "showScreenGlow";
    case E::ShowPresetName: return "showPresetName";
    case E::Rename: return "rename";
    case E::SavePartPreset: return "savePartPreset";
    case E::DeletePreset: return "deletePreset";
    case E::SampleFileMenu: return "sampleFileMenu";
    case E::ShowDocumentPicker: return "showDocumentPicker";
    case E::DeleteAllUserPatterns: return "deleteAllUserPatterns";
    case E::AddNewSong: return "addNewSong";
    case E::CloneSong: return "cloneSong";
    case E::DeleteSong: return "deleteSong";
    case E::DeleteSongAndPatterns: return "deleteSongAndPatterns";
    case E::SongFuncMenu: return "songFuncMenu";
    case E::RefreshMixer: return "refreshMixer";
    case E::UpdateLinkState: return "updateLinkState";
    case E::SetBufferSize: return "setBufferSize";
    case E::ChangeSampleRate: return "changeSampleRate";
    case E::VirtualMidiIn: return "virtualMidiIn";
    case E::VirtualMidiOut: return "virtualMidiOut";
    case E::ImportPatternFile: return "importPatternFile";
    case E::ImportBankFile: return "importBankFile";
    case E::ImportSongFile: return "importSongFile";
    }
    // Reached only by a value that matches no case, such as an integer cast to PanelEffect;
    // without this return, running off the end would be undefined behaviour.
    return "";
}

}  // namespace tonvaro
