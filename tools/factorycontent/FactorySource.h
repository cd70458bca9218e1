#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The factory content as read from its text source, before any engine sees
// it. Every element keeps the source line it came from, so that a problem
// found while building can still point at the line to fix.
namespace tonvaro::factorycontent {

struct ParameterSetting {
    std::string key;  // a stored parameter key: "FFQ", "XBPM", ...
    float value = 0;
    int line = 0;
};

// What a part sounds like: its type and sound parameters.
struct SoundSpec {
    // "kick:2", "instrument:1", a synthesizer or sound name; for a
    // wavetable part the wavetable's name.
    std::string type;
    bool wavetable = false;
    std::string label;
    std::vector<ParameterSetting> parameters;
    int line = 0;
};

// One switched-on step.
struct StepSpec {
    int step = 0;  // 0 .. 127
    std::array<int8_t, 4> notes{-1, -1, -1, -1};
    int32_t velocity = 100;
    double length = 1;  // in steps
    int32_t stroke = 0;  // roll: extra hits in the low two bits
};

struct PartSpec {
    int index = 0;  // 0 .. 15
    SoundSpec sound;
    std::vector<StepSpec> steps;
    int line = 0;
};

// Per-step plain values of one parameter; empty entries hold the value before.
struct AutomationSpec {
    int part = -1;  // -1: a pattern parameter
    std::string key;
    std::vector<std::optional<float>> values;
    int line = 0;
};

struct PatternSpec {
    std::string name;
    std::vector<ParameterSetting> settings;
    std::vector<PartSpec> parts;
    std::vector<AutomationSpec> automation;
    int line = 0;
};

struct PresetSpec {
    std::string name;
    SoundSpec sound;
};

struct PresetBankSpec {
    char letter = 'A';
    std::vector<PresetSpec> presets;
};

}  // namespace tonvaro::factorycontent
