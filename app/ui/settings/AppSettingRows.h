#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/QBParameters.h"
#include "panel/NameTables.h"

namespace tonvaro {

// The parameter row of a setting the settings page edits: the engine's
// global table, or one of the app's own settings that live in their
// global_settings field alone (audio device, background, virtual MIDI
// ports, MIDI clock input). Null for anything else.
const one_parameter* settingRow(int32_t number);

// The names of a setting's values: the shared value names, or the app's own
// for the global settings it shows (the sample rates are keyed by rate).
std::optional<NameTable> settingValueNames(int32_t number);

}  // namespace tonvaro
