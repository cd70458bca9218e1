/*
 * Builds the list of parameter resets that suits a part's sound type and leaves applying them to
 * the caller. The types are tested in turn, and one that matches no test is handled as a single
 * sound-bank sample.
 */
#include "panel/NeutralEditParameters.h"

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PartTypes.h"

namespace tonvaro {

namespace {

std::vector<ParameterSetting> zeros(std::initializer_list<int> numbers) {
    std::vector<ParameterSetting> settings;
    for (int number : numbers) settings.push_back({number, 0});
    return settings;
}

}  // namespace

std::vector<ParameterSetting> neutralEditParameters(int32_t partType, int editKnobs, bool resetEditKnobs) {
    if (partType == kWavetablePartType || isBankInstrumentType(partType))
        return zeros({kPartEdit1, kPartEdit2, kPartLoop, kPartRepitch, kPartReverse, kPartEditKnobs});
    if (isSynthType(partType)) return zeros({kPartLoop, kPartRepitch, kPartReverse, kPartEditKnobs});
    if (partType == kSamplePartType) {
        // With the edit knobs on the play range, the whole sample plays.
        if (editKnobs != 0) return {{kPartEdit1, 0}, {kPartEdit2, 1}};
        // Reverse and the edit-knobs mode are not in this list, so they keep their values.
        return zeros({kPartEdit1, kPartEdit2, kPartLoop, kPartRepitch});
    }
    // A single sample of a sound-bank group.
    std::vector<ParameterSetting> settings;
    if (resetEditKnobs) {
        settings.push_back({kPartEditKnobs, 0});
        // The local copy has to follow, so that the branch below takes the knobs-off path and
        // queues kPartEdit2 as 0 and not 1.
        editKnobs = 0;
    }
    settings.push_back({kPartRepitch, 0});
    settings.push_back({kPartEdit1, 0});
    if (editKnobs == 0) {
        for (int number : {kPartEdit2, kPartLoop, kPartReverse}) settings.push_back({number, 0});
    } else {
        settings.push_back({kPartEdit2, 1});
    }
    return settings;
}

}  // namespace tonvaro
