#include "panel/PartSelection.h"

#include <cstdio>
#include <utility>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PartTypes.h"
#include "engine/core/QBDSP.h"
#include "panel/PadPanel.h"
#include "panel/PadPress.h"

namespace tonvaro {

namespace {

constexpr int32_t kLastNamedKind = 82;
constexpr int kSelectionNone = 0, kSelectionPartWave = 1, kSelectionPartPresets = 2, kSelectionSampleBrowser = 7;

// Edit 1 and edit 2 captions of the synthesis kinds, by the last kind of each range.
struct KindNames {
    int32_t lastKind;
    const char* edit1;
    const char* edit2;
};
constexpr KindNames kKindNames[] = {
    {0, "PHASE", "DETUNE"},  {1, "PW", "DETUNE"},     {2, "PHASE", "DETUNE"}, {3, "FM", "TUNE"},
    {4, "DETUNE", "MIX"},    {6, "TUNE", "BOOST"},    {10, "TUNE", "MIX"},    {11, "TUNE", "DETUNE"},
    {15, "TUNE", "MIX"},     {16, "TUNE", "DETUNE"},  {20, "SYNC", "MIX"},    {21, "SYNC", "PW"},
    {23, "SYNC", "MIX"},     {33, "FREQ", "MIX"},     {48, "XFM", "TUNE"},    {68, "XFM", "DETUNE"},
    {72, "HARM", "MIX"},     {80, "COLOR", "MIX"},    {81, "TEXTURE", "N / A"}, {82, "RESO", "N / A"},
};

EditKnobLabels synthLabels(int32_t kind) {
    EditKnobLabels labels{{"PITCH", "EDIT 1", "EDIT 2"}, {kKnobWhite, kKnobWhite, kKnobWhite}};
    if (kind < 0 || kind > kLastNamedKind) return labels;
    for (const KindNames& k : kKindNames) {
        if (kind <= k.lastKind) {
            labels.names[1] = k.edit1;
            labels.names[2] = k.edit2;
            break;
        }
    }
    return labels;
}

}  // namespace

std::optional<EditKnobLabels> editKnobLabels(const QBDSP& e, bool sliceEditorOpen) {
    if (sliceEditorOpen)
        return EditKnobLabels{{"SLICE PITCH", "SLICE START", "SLICE END"},
                              {kKnobSlicePink, kKnobSlicePink, kKnobSlicePink}};
    const int32_t part = e.curPart;
    const auto type = int32_t(e.getParameter(partParamAddress(part, kPartType)));
    const auto knobs = int32_t(e.getParameter(partParamAddress(part, kPartEditKnobs)));
    if (type < kFirstBankSampleType) return synthLabels(type);
    if (type == kWavetablePartType) return EditKnobLabels{{"PITCH", "WAVEPOS", "PW"}, {kKnobWhite, kKnobOrange, kKnobOrange}};
    if (knobs != 0 && (type & kTypeGroupBits) != kBankInstrumentType) {
        if (knobs != 1) return std::nullopt;
        return EditKnobLabels{{"PITCH", "START", "END"}, {kKnobWhite, kKnobOrange, kKnobOrange}};
    }
    return EditKnobLabels{{"PITCH", "DECIMATE", "BOOST"}, {kKnobWhite, kKnobWhite, kKnobWhite}};
}

std::string sliceTitle(int slice) {
    char text[32];
    std::snprintf(text, sizeof text, "Edit Slice # %.2d:", slice + 1);
    return text;
}

void selectPart(PadPress& pads, int32_t part) {
    QBDSP& e = pads.engine();
    PadPanel& panel = pads.panel();
    if (part < 0 || part > 15 || e.recordingAutomation != 0) return;
    if (panel.sampleEditor() && part != e.curPart) {
        e.curPart = part;
        if (panel.sliceEditor()) {
            panel.setSliceEditor(false);
            panel.showCurrentSlice();
            panel.displayPadMode();
        }
        panel.showSampleView();  // the sample view follows the new part
    }
    const int mode = panel.selectionMode();
    if (part != e.curPart && mode != kSelectionNone && mode != kSelectionSampleBrowser) {
        e.curPart = part;
        panel.schedulePartChange();
        const bool hasPreset = e.partRecord(part).presetID != 0;
        if (mode == kSelectionPartPresets && !hasPreset) panel.enterSelectionMode(kSelectionPartWave);
        if (mode == kSelectionPartWave && hasPreset) panel.enterSelectionMode(kSelectionPartPresets);
    }
    e.curPart = part;
    panel.resetPeakIndicator();
    panel.showPartNumber();
    panel.readControls();
    panel.displayCursors();
    panel.displayPads();
    pads.loadDefaultNoteFrom(nullptr);
    panel.lightSelectedPad(part);
    panel.updateEditLabels();
    panel.displayKeyLabels();
}

}  // namespace tonvaro
