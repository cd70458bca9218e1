#include "panel/MuteString.h"

namespace tonvaro {

std::string mutes2string(int32_t mask) {
    // Each square is followed by the text-style variation selector, so that
    // fonts draw it as a glyph and not as a coloured picture.
    static const std::string muted = "\u25FD\uFE0E", sounding = "\u25FE\uFE0E";
    std::string text;
    for (int part = 0; part < 16; ++part) {
        if (part == 8) text += ' ';
        text += (mask >> part) & 1 ? muted : sounding;
    }
    return text;
}

}  // namespace tonvaro
