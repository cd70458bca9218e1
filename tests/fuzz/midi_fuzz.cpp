// Chord and groove MIDI files: reading them into the pad chord table and the
// groove tables leaves only finite timings and velocities that are not
// negative. The first input byte picks the groove row (0-39 are rows; the
// rest must be ignored).
#include <algorithm>
#include <memory>

#include "engine/core/QBDSP.h"
#include "engine/core/loadGroove.h"
#include "panel/ChordsFile.h"
#include "tests/fuzz/FuzzCheck.h"

using namespace tonvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static PadChordTable table;
    (void)loadChordsFile(table, fuzz::bytes(data, size));

    if (size == 0) return 0;
    const int row = int(data[0]) - 8;  // some inputs ask for rows outside 0..39
    loadGroove(fuzz::bytes(data + 1, size - 1), row);
    for (int r = 0; r < 40; ++r) {
        fuzz::require(fuzz::allFinite(QBDSP::grooves_t[r]), "finite groove timings");
        fuzz::require(std::all_of(std::begin(QBDSP::grooves_v[r]), std::end(QBDSP::grooves_v[r]),
                                  [](float v) { return std::isfinite(v) && v >= 0; }),
                      "finite groove velocities of at least 0");
    }
    return 0;
}
