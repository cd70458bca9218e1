// Loading a stored pattern into the background part bank: the bank is reset,
// the pattern's part items are applied to it, its pattern-level items are
// staged for the switch, and the finished bank is handed to the render
// thread through duduvaPatternReady.
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/FrontPanelServices.h"
#include "engine/core/PartParameterNumbers.h"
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
#include "engine/store/SongList.h"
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

// A song position: its bar range, its song automation into the background
// song automator, and what the switch needs of the song staged beside the
// pattern's settings. A song not in the list reads as song 0 (and the code
// as its position 0); a position not in its song as an empty pattern of one
// bar. Gives the position's fields (its pattern -999 when there is none).
// The song is read in place, without a lock or a copy, as the render thread
// may load song positions.
std::optional<songs::SongPositionFields> readSongPosition(QBDSP& e, int32_t& code) {
    const bool known = Songs().visitSong(songOf(code), [](const plist::Dictionary* song) { return song != nullptr; });
    if (!known) code = songPositionCode(0, 0);
    const int32_t position = positionOf(code);
    QBDSP::loadSongAutomation(songOf(code), position, *e.AutomatorSM[(e.PS & 1) ^ 1]);
    return Songs().visitSong(songOf(code), [&e, position](const plist::Dictionary* song) {
        LoadedPatternSettings::SongPosition& staged = e.duduvaPatternSettings.song;
        staged.positions = song ? songs::positionCount(*song) : 0;
        staged.tempo = song ? songs::ownTempo(*song) : 0;
        const plist::Dictionary* entry = song ? songs::position(*song, position) : nullptr;
        if (!entry) {
            e.songPatternStartingBar_duduva = e.songPatternEndingBar_duduva = 1;
            return std::optional<songs::SongPositionFields>();
        }
        const songs::SongPositionFields fields = songs::readPosition(*entry);
        e.songPatternStartingBar_duduva = fields.startBar;
        e.songPatternEndingBar_duduva = fields.endBar;
        staged.pattern = fields.pattern;
        return std::optional<songs::SongPositionFields>(fields);
    });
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
    duduvaPatternSettings.song = {};
    duduva_preset.clear();
    songPatternStartingBar_duduva = songPatternStartingBar;
    songPatternEndingBar_duduva = songPatternEndingBar;
    const bool songMode = globals.SSongMode != 0;

    int32_t pattern = code;  // what is loaded: a song position's pattern, -999 nothing
    if (code == kNextPattern) {
        if (songMode) {
            pattern = kNothing;
        } else {
            code = pattern = nextUserPattern(patternNumber);
        }
    }
    duduvaPatternNumber = code;
    if (code == kStopAtEnd || code == kRestart) {
        goToPattern = code;
        duduvaPatternReady.store(true, std::memory_order_release);
        return;
    }
    std::optional<songs::SongPositionFields> songPosition;
    if (isSongPosition(code)) {
        if (!songMode) return;
        songPosition = readSongPosition(*this, code);
        pattern = songPosition ? songPosition->pattern : kNothing;
        duduvaPatternNumber = code;
    }

    for (int p = 0; p < kParts; ++p) resetBackgroundPart(*this, p);
    if (pattern != kNothing) TAVPresetManager::copyPreset(storedPattern(*this, pattern), &duduva_preset);
    PartItemReader reader(*this);
    for (const TAVItem& item : duduva_preset.items()) reader.apply(item);
    settleBackgroundParts(*this, pattern >= 0);
    if (songPosition) loadDuduvaMutes(songPosition->mutes);
    stagePatternSettings(duduvaPatternSettings, &duduva_preset);
    // The switch names the pattern on the render thread; room for any name
    // is made here, so that it does not allocate there.
    patternName.reserve(LoadedPatternSettings::kNameCapacity);
    endLoopRange(*this);

    goToPattern = duduvaPatternNumber;
    duduvaPatternReady.store(true, std::memory_order_release);
}

void QBDSP::loadDuduvaMutes(uint16_t mask) {
    for (int p = 0; p < kParts; ++p) setParameter(partParamAddress(p, kPartMute), float((mask >> p) & 1), kBackground);
}

// After a stop at the pattern end: the panel's transport stop, and in song
// mode the song's first position, ready for the next start.
void QBDSP::finishStopAtPatternEnd(int32_t song, FrontPanelServices* panel) {
    if (panel) panel->transportButton(0);
    if (globals.SSongMode == 0) return;
    const int32_t first = patterncodes::songPositionCode(song, 0);
    if (panel) {
        panel->openPattern2(first);
    } else {
        loadDuduvaPattern(first);
        goToPattern = first;
    }
}

}  // namespace tonvaro
