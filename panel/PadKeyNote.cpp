#include "panel/PadKeyNote.h"

#include <iterator>

#include "engine/core/QBDSP.h"
#include "panel/KeyboardBase.h"

namespace tonvaro {

int keyNoteForPad(const QBDSP& engine, int index) {
    const auto& table = engine.padChordScales;
    int scale = engine.patternParams.scale;
    if (scale < 0 || scale >= int(std::size(table))) scale = 0;
    // Keys 16 to 31 reach into the scale's second set.
    const int key = (index ^ 8) & 31;
    return keyboardBase(engine).base + table[size_t(scale)][size_t(key / 16)][size_t(key % 16)][0];
}

}  // namespace tonvaro
