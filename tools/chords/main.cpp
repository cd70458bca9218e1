// Writes "Chords.mid": for each of the 36 scales of the "Pattern scale"
// parameter a keyboard layout (the scale's degrees upwards, one per pad key)
// and five chord sets of 16 chords built from the scale (see ChordScales.cpp).
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "tools/chords/ChordMidi.h"
#include "tools/chords/ChordScales.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    namespace chords = tonvaro::chords;
    try {
        const auto file = chords::chordsMidiFile(chords::allScaleGroups());
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
            return 1;
        }
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
