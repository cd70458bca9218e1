#pragma once

#include <optional>
#include <string>

#include "engine/core/QBParameters.h"

// Parameters as a source names them: by their stored key ("FFQ", "XBPM") or
// by a readable word ("cutoff", "bpm").
namespace tonvaro::factorycontent {

const one_parameter* partParameterNamed(const std::string& word);
const one_parameter* patternParameterNamed(const std::string& word);

// The value written for a parameter, or the reason it cannot be stored:
// outside the parameter's range, or a fraction for an integer parameter.
std::optional<std::string> valueProblem(const one_parameter& row, float value);

}  // namespace tonvaro::factorycontent
