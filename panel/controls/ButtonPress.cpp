#include "panel/controls/ButtonPress.h"

#include <array>
#include <cmath>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/store/UndoMan.h"
#include "panel/WidgetHost.h"

namespace tonvaro::button {

namespace {

constexpr double kSwipeSideSlack = 20;  // points left or right of the face's centre
constexpr double kSwipeReach = 70;      // points above or below it
constexpr std::array<QBParam, 4> kMfxHoldGroup{kMfxHold, kMfxOn, kMfxX, kMfxY};
// The address with its part bits cleared: the same for a parameter of every part.
constexpr QBParam kPartBitsCleared = 0xC3F;

}  // namespace

bool hits(const Face& face, ScreenPoint p) {
    return std::fabs(p.x - face.centre.x) <= face.width * face.zoneX * 0.5 &&
           std::fabs(p.y - face.centre.y) <= face.height * face.zoneY * 0.5;
}

bool swipes(ScreenPoint centre, ScreenPoint p) {
    return std::fabs(p.x - centre.x) <= kSwipeSideSlack && std::fabs(p.y - centre.y) > kSwipeReach;
}

void sendValue(WidgetHost& host, QBParam address, int32_t value) {
    if (QBDSP* e = host.engine(); e && e->undoMan) {
        if (address == kMfxHold)
            e->undoMan->addUndoForParameters(kMfxHoldGroup);
        else if ((address & kPartBitsCleared) != kPartMute)
            e->undoMan->addUndoForParameter(address);
    }
    host.safeSetParameter(address, float(value));
}

}  // namespace tonvaro::button
