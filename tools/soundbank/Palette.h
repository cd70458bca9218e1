#pragma once

#include <string>
#include <vector>

#include "tools/soundbank/Synth.h"

namespace tonvaro::soundbank {

struct Sound {
    std::string name;
    Signal signal;
};

// A bank-0 group: single samples played by index, kicks first.
struct Group {
    std::string name;
    std::vector<Sound> sounds;
};

// One key split of a playable instrument: a sample recorded at `root`
// looping over [loopStart, loopEnd) while held (no loop when both are 0).
struct Split {
    int root = 60, low = 0, high = 127;
    Signal signal;
    size_t loopStart = 0, loopEnd = 0;
};

struct PlayableInstrument {
    std::string name;
    std::vector<Split> splits;
};

std::vector<Group> drumGroups();
std::vector<PlayableInstrument> playableInstruments();

}  // namespace tonvaro::soundbank
