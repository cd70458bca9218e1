#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/one_part_param.h"

namespace tonvaro {

// A part's label: UTF-8 text in the part record's 10-byte field, NUL-terminated.
using LabelField = decltype(one_part_param::label);

std::string labelText(const LabelField& field);
// Stores the longest start of `text` that fits `maxBytes` bytes (at most 9)
// without cutting a character.
void setLabel(LabelField& field, std::string_view text, std::size_t maxBytes);

}  // namespace tonvaro
