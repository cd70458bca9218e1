#pragma once

#include <cstdint>
#include <string>

namespace tonvaro {

// Sixteen marks for parts 1 to 16 (bit 0 first), eight, a blank, eight: a
// white square for a muted part (set bit), a black one for a sounding part.
std::string mutes2string(int32_t mask);

}  // namespace tonvaro
