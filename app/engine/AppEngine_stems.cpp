// The stem buffers of the stems export: one per part that plays, stereo when
// the part moves in the stereo field, else mono.
#include <algorithm>
#include <cstdlib>

#include "app/engine/AppEngine.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/render/QBATM.h"
#include "engine/render/QBHAAS.h"

namespace tonvaro {

namespace {

// Modulator types whose target is the pan.
constexpr int32_t kPanModulatorTypes[] = {4, 10, 16, 22, 28, 34, 40, 46, 52};

bool hasActiveStep(const one_part_param& part) {
    return std::any_of(std::begin(part.notes), std::end(part.notes), [](const one_note& n) { return n.on; });
}

bool pans(const one_part_param& part) {
    const bool modulated = std::find(std::begin(kPanModulatorTypes), std::end(kPanModulatorTypes), part.modType) !=
                           std::end(kPanModulatorTypes);
    const bool automated = part.automator && !part.automator->getAutomationForParam(kPartPan).empty();
    const bool haas = part.haasFX && part.haasFX->delay() != 0;
    return part.partParameterValues[kPartPan] != 0.0f || modulated || automated || haas;
}

}  // namespace

void AppEngine::allocateStems(int32_t frames, bool allStereo) {
    const auto count = size_t(std::max(frames, 0));
    for (int32_t p = 0; p < kParts; ++p) {
        const one_part_param& part = partRecord(p);
        stemsChannels[p] = 0;
        if (!allStereo && (part.muted != 0 || !hasActiveStep(part))) continue;
        const int32_t channels = allStereo || pans(part) ? 2 : 1;
        // A failed allocation leaves the part without a stem (nothing is
        // written for it) rather than without its old buffer.
        void* grown = std::realloc(stemsData[p], std::max<size_t>(count * size_t(channels) * sizeof(float), 1));
        if (!grown) continue;
        stemsData[p] = static_cast<float*>(grown);
        stemsChannels[p] = channels;
    }
}

void AppEngine::shiftStems(int32_t frames) {
    if (frames <= 0) return;
    for (int32_t p = 0; p < kParts; ++p) {
        if (!stemsData[p] || stemsChannels[p] != 2) continue;
        float* stem = stemsData[p];
        for (int32_t i = frames; i < stemsPointer; ++i) {
            stem[2 * (i - frames)] = stem[2 * i];
            stem[2 * (i - frames) + 1] = stem[2 * i + 1];
        }
    }
    stemsPointer -= frames;
}

void AppEngine::freeStems() {
    for (float*& stem : stemsData) {
        std::free(stem);
        stem = nullptr;
    }
    stemsPointer = 0;
}

}  // namespace tonvaro
