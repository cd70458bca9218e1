#include "panel/NeutralEditParameters.h"

namespace tonvaro {

namespace {

constexpr int32_t kWavetable = 0xFF00, kUserSample = 0xFFFF;
constexpr int kEdit1 = 2, kEdit2 = 3, kRepitch = 36, kLoopMode = 37, kEditKnobs = 38, kReverse = 39;

bool isInstrument(int32_t type) {
    return type >= 0x8000 && type <= 0x80FF;
}

std::vector<ParameterSetting> zeros(std::initializer_list<int> numbers) {
    std::vector<ParameterSetting> settings;
    for (int number : numbers) settings.push_back({number, 0});
    return settings;
}

}  // namespace

std::vector<ParameterSetting> neutralEditParameters(int32_t partType, int editKnobs, bool resetEditKnobs) {
    if (partType == kWavetable || isInstrument(partType))
        return zeros({kEdit1, kEdit2, kLoopMode, kRepitch, kReverse, kEditKnobs});
    if (partType >= 0 && partType < 256) return zeros({kLoopMode, kRepitch, kReverse, kEditKnobs});
    if (partType == kUserSample) {
        // With the edit knobs on the play range, the whole sample plays.
        if (editKnobs != 0) return {{kEdit1, 0}, {kEdit2, 1}};
        return zeros({kEdit1, kEdit2, kLoopMode, kRepitch});
    }
    // A single sample of a sound-bank group.
    std::vector<ParameterSetting> settings;
    if (resetEditKnobs) {
        settings.push_back({kEditKnobs, 0});
        editKnobs = 0;
    }
    settings.push_back({kRepitch, 0});
    settings.push_back({kEdit1, 0});
    if (editKnobs == 0) {
        for (int number : {kEdit2, kLoopMode, kReverse}) settings.push_back({number, 0});
    } else {
        settings.push_back({kEdit2, 1});
    }
    return settings;
}

}  // namespace tonvaro
