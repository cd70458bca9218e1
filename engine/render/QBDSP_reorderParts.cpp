#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/core/QBDSP.h"
#include "engine/render/QBATM.h"
#include "engine/render/QBIFX.h"

namespace tonvaro {

// The app's part reordering: the parts of the sounding bank change slots,
// each taking its steps, sound, effects and automation along.

namespace {

bool isPermutation(const int32_t (&slots)[kParts]) {
    uint32_t taken = 0;
    for (int32_t slot : slots) {
        if (slot < 0 || slot >= kParts || (taken >> slot & 1u)) return false;
        taken |= 1u << slot;
    }
    return true;
}

}  // namespace

void QBDSP::reorderPartsProceed() {
    int32_t target[kParts];
    std::copy(std::begin(reorderArray), std::end(reorderArray), target);
    if (!isPermutation(target)) return;
    allSoundsOff();

    // In place, one cycle at a time: the record at i goes to target[i].
    one_part_param* bank = _partParams[PS & 1];
    for (int i = 0; i < kParts; ++i) {
        while (target[i] != i) {
            const int32_t j = target[i];
            std::swap(bank[i], bank[j]);
            std::swap(target[i], target[j]);
        }
    }
    for (int p = 0; p < kParts; ++p) {
        one_part_param& part = bank[p];
        part.partNumber = p;
        if (part.automator) part.automator->partIndex = p;
        if (part.insertFX) part.insertFX->partIndex = p;
    }
}

}  // namespace tonvaro
