#pragma once

#include <cstdint>

namespace tonvaro {

// Work the render thread (or the MIDI input thread) hands to the main thread,
// posted without waiting and without allocating. Most kinds are the front
// panel's operations; the engine's own kinds (marked below) are carried out
// by the engine itself, with or without a panel.
enum class PanelRequestKind : uint8_t {
    OpenPattern2,           // a: pattern code
    UpdateTransportButtons,
    MutesHaveChanged,
    DisplayPadMode,
    SelectPart2,            // a: part 0-15
    TempoChanged,
    SpecialMidiControl,     // a: command code, b: controller value 0-127, c: controller kind 0-2
    ShowPresetName,
    StopRecording,
    ShowParameter2,         // a: the part parameter's address a controller moved

    // The engine's own kinds.
    LoadPattern,            // a: pattern code to load and queue (a program change without a panel)
    SaveSongAutomation,     // save the song automation handed over at a switch
    StopAtPatternEnd,       // the transport stopped at a pattern end; a: the current song
    UndoForAutomation,      // a: part 0-15, or -1 for the pattern automation
    UndoForCurrentSong,     // the current song, before a recording pass changes it
};

struct PanelRequest {
    PanelRequestKind kind = PanelRequestKind::UpdateTransportButtons;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
};

}  // namespace tonvaro
