// Loading a stored pattern into the background part bank: the bank is reset,
// the pattern's part items are applied to it, its pattern-level items are
// staged for the switch, and the finished bank is handed to the render
// thread through duduvaPatternReady.
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/FrontPanelServices.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/render/QBATM.h"
#include "engine/render/QBHAAS.h"
#include "engine/render/QBMOD.h"
#include "engine/store/NoteDataPacking.h"
#include "engine/store/PartLabel.h"
#include "engine/store/PatternCodes.h"
#include "engine/store/PartItemReader.h"
#include "engine/store/PatternKeys.h"
#include "engine/store/SampleCache.h"
#include "engine/store/StepBlocks.h"
#include "engine/store/TAVPresetManager.h"

namespace tonvaro {

namespace {

using namespace patterncodes;

constexpr int kBackground = 1;

void resetBackgroundPart(QBDSP& e, int p) {
    one_part_param& part = e.partRecord(p, kBackground);
    part.automator->clear();
    part.haasFX->clearState();
    for (one_note& step : part.notes) step = one_note{};
    setLabel(part.label, "", 0);
    part.steppedChange = 0;
    part.presetID = 0;
    e.sampleCache->releaseSample(part.sample);
    part.sample = nullptr;
    const SliceSet slices = defaultSlices();
    std::copy(slices.begin(), slices.end(), part.slices);
    for (const one_parameter& row : QBPartParameterList())
        e.setDefaultParameterValue(partParamAddress(p, row.number), kBackground);
    part.previousNote = -1;
}

// The store's preset behind a code, or au_preset for the plug-in's own slot.
const TAVPreset* storedPattern(const QBDSP& e, int32_t code) {
    if (code == kOwnSlot) return &e.au_preset;
    return QBPatterns ? QBPatterns->presetForCode(code) : nullptr;
}

// After the items: the types a stored pattern was loaded with are recorded
// (the screens mark them), and the modulators start at their depths.
void settleBackgroundParts(QBDSP& e, bool storedPatternLoaded) {
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = e.partRecord(p, kBackground);
        if (storedPatternLoaded) {
            part.origWave = part.partType;
            part.origFilter = int32_t(part.filterType);
            part.origIFX = part.ifxType;
            part.origModulator = part.modType;
        }
        part.modulator->skipInterpolations();
    }
}

void endLoopRange(QBDSP& e) {
    if (e.LoopStart == 0) return;
    e.LoopStart = 0;
    e.LoopEnd = 0;
    if (FrontPanelServices* panel = e.getMainlayer()) panel->changeTapOrLoop();
}

}  // namespace

void QBDSP::loadDuduvaPattern(int32_t code) {
    duduvaPatternReady.store(false, std::memory_order_release);
    duduvaPatternSettings.pending = false;
    duduva_preset.clear();
    songPatternStartingBar_duduva = songPatternStartingBar;
    songPatternEndingBar_duduva = songPatternEndingBar;
    const bool songMode = globals.SSongMode != 0;

    bool copyItems = code != kNothing;
    if (code == kNextPattern) {
        if (songMode) {
            copyItems = false;
        } else {
            code = (patternNumber + 1) & 0xFF;
        }
    }
    duduvaPatternNumber = code;
    if (code == kStopAtEnd || code == kRestart) {
        goToPattern = code;
        duduvaPatternReady.store(true, std::memory_order_release);
        return;
    }
    if (isSongPosition(code)) {
        if (!songMode) return;
        // The plug-in keeps no song list: every song position reads as an
        // empty pattern of one bar, without mutes. The switch takes the bar
        // range over; the sounding one is the render thread's.
        duduvaPatternNumber = 2048;
        songPatternStartingBar_duduva = songPatternEndingBar_duduva = 1;
        AutomatorSM[1 - PS]->clear();
        copyItems = false;
    }

    for (int p = 0; p < kParts; ++p) resetBackgroundPart(*this, p);
    if (copyItems) TAVPresetManager::copyPreset(storedPattern(*this, code), &duduva_preset);
    PartItemReader reader(*this);
    for (const TAVItem& item : duduva_preset.items()) reader.apply(item);
    settleBackgroundParts(*this, code >= 0 && !isSongPosition(code));
    stagePatternSettings(duduvaPatternSettings, &duduva_preset);
    // The switch names the pattern on the render thread; room for any name
    // is made here, so that it does not allocate there.
    patternName.reserve(LoadedPatternSettings::kNameCapacity);
    endLoopRange(*this);

    goToPattern = duduvaPatternNumber;
    duduvaPatternReady.store(true, std::memory_order_release);
}

void QBDSP::loadDuduvaMutes(uint16_t mask) {
    for (int p = 0; p < kParts; ++p) setParameter(partParamAddress(p, 27), float((mask >> p) & 1), kBackground);
}

}  // namespace tonvaro
