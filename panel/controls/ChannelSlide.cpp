/*
 * Tracks a slide across strips in one signed number: the sign holds the change, the size names the
 * starting strip.
 */
#include "panel/controls/ChannelSlide.h"

#include <cmath>
#include <cstdlib>

namespace tonvaro::channel {

void startSlide(int32_t& slide, int32_t part, int32_t buttonValue, bool held) {
    if (slide != 0 || !held) return;
    // The + 1 keeps part 0 distinct from no slide: it gives 1 or -1.
    slide = buttonValue == 1 ? part + 1 : -(part + 1);
}

bool slidePresses(int32_t slide, int32_t buttonValue, ScreenPoint buttonAt, ScreenPoint p) {
    if (std::hypot(p.x - buttonAt.x, p.y - buttonAt.y) >= kSlideReach) return false;
    const int32_t changedState = slide > 0 ? 0 : 1;
    return buttonValue == changedState;
}

void endSlide(int32_t& slide, int32_t part, bool held) {
    if (slide != 0 && std::abs(slide) == part + 1 && !held) slide = 0;
}

}  // namespace tonvaro::channel
