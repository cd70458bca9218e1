#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/QBDSP.h"
#include "platform/plist/Value.h"
#include "tools/factorycontent/FactorySource.h"

namespace tonvaro::factorycontent {

// Turns source patterns and presets into their stored form by playing them
// into an engine (parameters through setParameter, steps and automation
// written into the sounding bank) and taking what the engine's own saver and
// part copy make of them. Throws SourceError, naming the source line, for
// what only the engine can refuse: a sound the bank does not offer, a
// wavetable that cannot be read.
class ContentBuilder {
public:
    ContentBuilder(QBDSP& engine, std::filesystem::path resourceFolder, std::string sourceFile);

    plist::Dictionary pattern(const PatternSpec& wanted);
    // `list` 0-3 for the letters A-D; `index` the preset's place in its list.
    plist::Dictionary partPreset(const PresetSpec& wanted, int list, int index);

private:
    void resetToEmptyPattern();
    void applySound(int part, const SoundSpec& sound);
    void writeSteps(const PartSpec& wanted);
    void writeAutomation(const AutomationSpec& wanted);

    QBDSP& engine_;
    std::filesystem::path resources_;
    std::string sourceFile_;
};

}  // namespace tonvaro::factorycontent
