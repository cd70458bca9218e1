#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tonvaro {

// The keyed transform of pattern payloads inside share archives: every byte
// is XORed with a keystream drawn from the archive's 32-bit "ID", so the
// same call with the same seed turns scrambled bytes back into the original.
std::vector<uint8_t> scrambleArchiveData(std::span<const uint8_t> data, uint32_t seed);

}  // namespace tonvaro
