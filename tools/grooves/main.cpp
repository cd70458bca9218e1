// Writes "Grooves.plist": an array of {"N": name, "M": Standard MIDI File}
// groove templates, one note per 16th step. The engine turns the n-th note's
// tick position into a timing deviation in steps and its velocity into a
// factor (see loadGroove); 16-note grooves are repeated to 64 steps,
// 32-note grooves to 64, and 64-note grooves span four bars.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/plist/Value.h"
#include "platform/plist/Writer.h"
#include "platform/random/Random.h"
#include "tools/grooves/GrooveMidi.h"

namespace {

using tonvaro::grooves::GrooveStep;
using Steps = std::vector<GrooveStep>;

Steps straight(int count) { return Steps(static_cast<size_t>(count)); }

// 16th swing: the second 16th of each 8th sits at fraction `ratio` of the 8th
// (0.5 straight, 2/3 triplet).
Steps swing16(Steps steps, double ratio) {
    for (size_t n = 1; n < steps.size(); n += 2) steps[n].deviation += (ratio - 0.5) * 2.0;
    return steps;
}

// 8th swing: the off-beat 8th sits at fraction `ratio` of the beat; the 16ths
// between keep the middle of their stretched or shortened 8th.
Steps swing8(Steps steps, double ratio) {
    for (size_t n = 0; n < steps.size(); ++n) {
        switch (n % 4) {
        case 1:
        case 3: steps[n].deviation += 2.0 * ratio - 1.0; break;
        case 2: steps[n].deviation += 4.0 * ratio - 2.0; break;
        default: break;
        }
    }
    return steps;
}

// Velocity factors repeated over the steps.
Steps accents(Steps steps, const std::vector<double>& pattern) {
    for (size_t n = 0; n < steps.size(); ++n) steps[n].velocity *= pattern[n % pattern.size()];
    return steps;
}

// Timing deviations in steps repeated over the steps.
Steps feel(Steps steps, const std::vector<double>& pattern) {
    for (size_t n = 0; n < steps.size(); ++n) steps[n].deviation += pattern[n % pattern.size()];
    return steps;
}

// Seeded pseudo-random timing (up to +-timing steps) and velocity (down to
// 1 - velocity) offsets; triangular distributions, so small offsets are the
// most common, as with a player.
Steps humanize(Steps steps, uint64_t seed, double timing, double velocity) {
    tonvaro::Random random(seed);
    auto uniform = [&random] { return random.next32() / 4294967296.0; };
    for (auto& step : steps) {
        step.deviation += timing * (uniform() + uniform() - 1.0);
        step.velocity *= 1.0 - velocity * 0.5 * (uniform() + uniform());
    }
    return steps;
}

// Every note but the bar downbeats moved by `amount` steps (late when
// positive), with a seeded spread of +-spread steps.
Steps shifted(Steps steps, uint64_t seed, double amount, double spread) {
    tonvaro::Random random(seed);
    for (size_t n = 0; n < steps.size(); ++n) {
        if (n % 16 == 0) continue;
        steps[n].deviation += amount + spread * (2.0 * (random.next32() / 4294967296.0) - 1.0);
    }
    return steps;
}

struct Groove {
    std::string name;
    Steps steps;
};

std::vector<Groove> grooves() {
    constexpr double kTriplet = 2.0 / 3.0;
    std::vector<Groove> list;
    list.push_back({"Straight", straight(16)});
    for (int percent : {54, 58, 62, 66, 71}) {
        list.push_back({"Swing 16th " + std::to_string(percent) + "%", swing16(straight(16), percent / 100.0)});
    }
    for (int percent : {54, 58, 62, 66, 71}) {
        list.push_back({"Swing 8th " + std::to_string(percent) + "%", swing8(straight(16), percent / 100.0)});
    }
    list.push_back({"Shuffle 8th", accents(swing8(straight(16), kTriplet), {1.0, 0.6, 0.85, 0.6})});
    list.push_back({"Shuffle 16th", accents(swing16(straight(16), kTriplet), {1.0, 0.7})});
    list.push_back({"Dotted Shuffle", accents(swing16(straight(16), 0.75), {1.0, 0.75})});
    list.push_back({"Half-Time Shuffle",
                    accents(swing8(straight(32), kTriplet),
                            {1.0, 0.4, 0.7, 0.45, 0.8, 0.4, 0.7, 0.5, 1.0, 0.45, 0.7, 0.4, 0.8, 0.5, 0.7, 0.45,
                             0.95, 0.4, 0.7, 0.45, 0.8, 0.4, 0.7, 0.5, 1.0, 0.45, 0.7, 0.4, 0.8, 0.5, 0.75, 0.6})});
    list.push_back({"Shuffle Ghosts",
                    humanize(accents(swing16(straight(32), kTriplet), {1.0, 0.45, 0.7, 0.45}), 16, 0.0, 0.3)});
    list.push_back({"Accent Quarters", accents(straight(16), {1.0, 0.7, 0.7, 0.7})});
    list.push_back({"Accent Offbeats", accents(straight(16), {0.7, 0.7, 1.0, 0.7})});
    list.push_back({"Accent 3-3-2", accents(straight(16), {1.0, 0.65, 0.65, 1.0, 0.65, 0.65, 1.0, 0.65,
                                                           1.0, 0.65, 0.65, 1.0, 0.65, 0.65, 1.0, 0.65})});
    list.push_back({"Human Tight", humanize(straight(64), 1, 0.04, 0.08)});
    list.push_back({"Human Medium", humanize(straight(64), 2, 0.08, 0.15)});
    list.push_back({"Human Loose", humanize(straight(64), 3, 0.14, 0.25)});
    list.push_back({"Human Drunk", humanize(straight(64), 4, 0.25, 0.35)});
    list.push_back({"Human Swing 16th", humanize(swing16(straight(32), 0.58), 5, 0.05, 0.12)});
    list.push_back({"Human Swing 8th", humanize(swing8(straight(32), 0.62), 6, 0.05, 0.12)});
    list.push_back(
        {"Human Shuffle", humanize(accents(swing8(straight(64), kTriplet), {1.0, 0.6, 0.85, 0.6}), 7, 0.06, 0.15)});
    list.push_back({"Human Velocity", humanize(straight(64), 8, 0.0, 0.3)});
    list.push_back({"Human Timing", humanize(straight(64), 9, 0.1, 0.0)});
    list.push_back({"Laid Back", humanize(shifted(straight(32), 10, 0.1, 0.04), 11, 0.0, 0.1)});
    list.push_back({"Pushed", humanize(shifted(straight(32), 12, -0.08, 0.04), 13, 0.0, 0.1)});
    list.push_back({"Lazy 16ths", swing16(swing8(straight(16), 0.58), 0.55)});
    list.push_back({"Samba Feel", accents(feel(straight(16), {0.0, 0.1, 0.05, -0.08}), {0.8, 0.55, 0.65, 1.0})});
    list.push_back({"Accent 2 and 4", accents(straight(16), {0.75, 0.6, 0.65, 0.6, 1.0, 0.6, 0.65, 0.6})});

    // The first note may not be early: its ticks are counted from the start.
    for (auto& groove : list) groove.steps.front().deviation = std::max(groove.steps.front().deviation, 0.0);
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    namespace plist = tonvaro::plist;
    plist::Array entries;
    const auto list = grooves();
    if (list.size() > 40) {
        std::fprintf(stderr, "%s: %zu grooves, the engine's tables hold 40\n", argv[0], list.size());
        return 1;
    }
    try {
        for (const auto& groove : list) {
            entries.push_back(plist::Dictionary{{"N", groove.name},
                                                {"M", plist::Data(tonvaro::grooves::grooveMidiFile(groove.name,
                                                                                                   groove.steps))}});
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    std::string error;
    if (!plist::writeFileAtomic(argv[1], plist::Value(std::move(entries)), &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
