// Writes the bundle's initial pattern "Init": an engine brought to an empty
// pattern, its parts given the synthesizer types 0-15, saved by the
// engine's own saver under the name "Init", with the "_INIT" mark added.
//
// The engine runs in a data root of its own, so that nothing of the user's
// data is read or written, and nothing it does depends on an "Init" already
// in the resource folder.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/QBDSP.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/files/ScratchDataRoot.h"
#include "platform/plist/Plist.h"

namespace {

namespace fs = std::filesystem;
using namespace tonvaro;

constexpr int32_t kWorkSlot = -7;  // a scratch slot nothing else uses
constexpr std::size_t kInitialEntries = 17;

plist::Dictionary initialPattern(QBDSP& engine) {
    // An empty slot loaded and switched in brings every part and pattern
    // setting to its default.
    QBPatterns->clearPreset(kWorkSlot);
    engine.loadDuduvaPattern(kWorkSlot);
    engine.switchPattern();
    engine.applyLoadedPatternSettings();
    for (int p = 1; p < kParts; ++p) engine.setParameter(partParamAddress(p, kPartType), float(p), 0);
    engine.patternName = "Init";
    engine.savePattern(kWorkSlot);
    plist::Dictionary pattern = QBPatterns->exportPreset(kWorkSlot);
    pattern["_INIT"] = 1;
    return pattern;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Init.plist>\n", argv[0]);
        return 2;
    }
    // The engine keeps its options and pools in a data root; a scratch one
    // keeps the build from touching the user's data.
    files::ScratchDataRoot root;
    plist::Dictionary pattern;
    try {
        pattern = initialPattern(*QBDSP::create());
    } catch (const std::exception& failure) {  // a built-in resource the engine needs is missing or malformed
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    if (pattern.size() != kInitialEntries) {
        std::fprintf(stderr, "the initial pattern has %zu entries instead of %zu\n", pattern.size(), kInitialEntries);
        return 1;
    }
    std::string error;
    if (!plist::writeFileAtomic(argv[1], pattern, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
