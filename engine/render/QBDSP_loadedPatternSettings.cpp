// The switch's half of a pattern load: once the loaded bank sounds, the
// render thread applies the name, the pattern parameters and the pattern
// automation that the loader staged.
#include <cstddef>

#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/render/QBATM.h"

namespace tonvaro {

namespace {

constexpr float kDefaultTempo = 120.0f;

}  // namespace

void QBDSP::applyLoadedPatternSettings() {
    LoadedPatternSettings& staged = duduvaPatternSettings;
    if (!staged.pending) return;
    staged.pending = false;
    // The loader reserved room for the longest name it stages: no allocation.
    TONVARO_RT_TRUSTED(patternName.assign(staged.name));

    const auto rows = QBPatternParameterList();
    for (const one_parameter& row : rows) {
        if (QBParam(row.number) != kMfxType && QBParam(row.number) != kSendFxType && QBParam(row.number) != kPatternBpm)
            setParameter(QBParam(row.number), row.def, 0);
    }
    Automator->clear();
    for (int32_t t = 0; t < staged.trackCount; ++t) Automator->loadTrack(staged.trackCodes[t], staged.trackSteps[t]);

    float tempo = kDefaultTempo;
    bool mfxTypeStored = false, sendFxTypeStored = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!(staged.present >> i & 1u)) continue;
        const auto address = QBParam(rows[i].number);
        mfxTypeStored |= address == kMfxType;
        sendFxTypeStored |= address == kSendFxType;
        if (address == kPatternBpm) {
            tempo = staged.values[i];
        } else {
            setParameter(address, staged.values[i], 0);
        }
    }
    if (globals.SSongMode != 0 && songMasterTempo > 0) tempo = songMasterTempo;
    if (tempo != patternParams.tempo) setParameter(kPatternBpm, tempo, 0);
    if (!mfxTypeStored) setDefaultParameterValue(kMfxType, 0);
    if (!sendFxTypeStored) setDefaultParameterValue(kSendFxType, 0);
    if (curPage >= patternParams.patternLength) curPage = 0;
}

}  // namespace tonvaro
