#include "app/ArchiveScrambler.h"

namespace tonvaro {

namespace {

// splitmix64: a small, well-mixed generator; any change to it makes older
// archives unreadable.
uint64_t nextKey(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

std::vector<uint8_t> scrambleArchiveData(std::span<const uint8_t> data, uint32_t seed) {
    std::vector<uint8_t> result(data.begin(), data.end());
    uint64_t state = (uint64_t(seed) << 32) | 0x5641u;
    uint64_t key = 0;
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (i % 8 == 0) key = nextKey(state);
        result[i] ^= uint8_t(key >> (8 * (i % 8)));
    }
    return result;
}

}  // namespace tonvaro
