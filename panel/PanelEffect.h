#pragma once

namespace tonvaro {

// What a screen asks of the front panel that owns it besides setting
// parameters: restyles and relabels after a setting changed, and the panel
// operations a menu, list or editor starts. Each panel handles the effects
// in one switch that lists every value, so an effect a panel does not handle
// is a decision written down there, not a name that fails to match.
enum class PanelEffect {
    // Restyles and relabels (both panels).
    ChangeSkinPresetTo,  // value: the preset
    ChangeFont,
    ChangeKnobsStyle,
    ChangeKnobsColor,
    ChangeBackgroundColor,
    ChangeBackgroundTexture,
    ChangePadStyle,
    ChangeButtonsStyle,
    TouchPadSetSkin,    // value: the touch pad's style
    SetBarButtonStyle,  // value: the bar selector's style
    SetBarModel,
    BarChangeHue,
    ChangeTapOrLoop,
    RedrawMixer,
    FixPartInfoLabel,
    DisplayPadLabels,
    DisplayKeyLabels,
    DisplayPadMode,
    // Panel operations (both panels).
    EditorLights,                // value: 1 while an editor is open
    UpdateControlWithParameter,  // value: the parameter address
    SelectPart,                  // value: the part
    StopPlay,
    // The plug-in's panel.
    UpdateAllParameters,
    SetMidiLearnControlOnPitchKnob,
    // The app's panel.
    EnterSelectionMode,  // value: the mode the screen has entered
    EnterButtonValue,    // value: the ENTER button's light
    RefreshAllControls,
    UpdateEditLabels,
    ShowScreenGlow,
    ShowPresetName,
    Rename,
    SavePartPreset,
    DeletePreset,    // value: the preset's tag; text: its name
    SampleFileMenu,  // value: the row; text: the file's name
    ShowDocumentPicker,  // value: the picker's list tag
    DeleteAllUserPatterns,
    AddNewSong,  // text: the new song's name
    CloneSong,
    DeleteSong,             // value: the song
    DeleteSongAndPatterns,  // value: the song
    SongFuncMenu,           // value: the song position
    RefreshMixer,
    UpdateLinkState,
    SetBufferSize,     // value: the buffer size setting
    ChangeSampleRate,  // value: the sample rate setting
    VirtualMidiIn,     // value: 1 on, 0 off
    VirtualMidiOut,    // value: 1 on, 0 off
    ImportPatternFile,  // text: the file's path
    ImportBankFile,     // text: the file's path
    ImportSongFile,     // text: the file's path
};

// The effect's name as the panels' methods are named ("changeFont"), for
// records and messages.
const char* panelEffectName(PanelEffect effect);

}  // namespace tonvaro
