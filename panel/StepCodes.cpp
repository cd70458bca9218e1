/*
 * Finds the next valid step code for a knob turn. Conditions form one line: numbers from 99 down
 * to 0, types 1 to 8 in the high byte, then ratios and negated ratios. steppedCondition walks the
 * first two stretches and leaves the ratios to steppedRatio, which hands back to type 8 at its
 * lower end.
 */
#include "panel/StepCodes.h"

#include <algorithm>

namespace tonvaro {
namespace {

constexpr int kPrev = 1, kNotFill = 8, kRatio = 9, kNotRatio = 10;

// Type 9 with of 4 and m 3 gives 2304 + 64 + 3 = 2371.
int ratioCode(int type, int of, int m) { return type * 256 + of * 16 + m; }

bool isValidCondition(int code) {
    if (code >= 0 && code <= 99) return true;
    const int type = code >> 8;
    if (code < 0 || type > kNotRatio) return false;
    if (type >= kPrev && type <= kNotFill) return (code & 0xFF) == 0;
    const int of = (code >> 4) & 15, m = code & 15;
    return type >= kRatio && (code & 0xFF) == ((of << 4) | m) && of >= 2 && of <= 8 && m >= 1 && m <= of;
}

int steppedRatio(int type, int of, int m, int detents, bool fine) {
    if (fine) {
        const int next = of + detents;
        if (next > 8) {
            if (type == kRatio) return ratioCode(kNotRatio, 2, 1);
            of = 8;
        } else if (next < 2) {
            if (type == kRatio) return kNotFill * 256;
            type = kRatio;
            of = 8;
        } else {
            of = next;
        }
        // A smaller ratio pulls m down with it: 5 of 5 becomes 4 of 4.
        return ratioCode(type, of, std::min(m, of));
    }
    const int next = m + detents;
    if (next > of) {
        // Detents beyond the end are dropped: from 4 of 4, any turn up gives 1 of 5.
        if (of < 8) return ratioCode(type, of + 1, 1);
        return type == kRatio ? ratioCode(kNotRatio, 2, 1) : ratioCode(kNotRatio, 8, 8);
    }
    if (next <= 0) {
        if (of > 2) return ratioCode(type, of - 1, of - 1);
        return type == kNotRatio ? ratioCode(kRatio, 8, 8) : kNotFill * 256;
    }
    return ratioCode(type, of, next);
}

}  // namespace

bool isStrokeCode(int code) {
    if (code >= kMinStrokeCode && code <= 0) return true;
    if (code < 1 || code > kMaxStrokeCode) return false;
    const bool bit2 = code & 4, bit3 = code & 8;
    // So 3 passes, 4 fails for its empty low bits and 13 for having both flags; from 16 up one
    // flag is required, which rules out 17.
    if ((code & 3) == 0 || (bit2 && bit3)) return false;
    return code < 16 || bit2 || bit3;
}

int steppedStroke(int start, int detents) {
    // Invalid codes are skipped in the direction of the turn; zero detents count as down.
    const int direction = detents >= 1 ? 1 : -1;
    int v = start + detents;
    while (v >= 1 && v <= kMaxStrokeCode && !isStrokeCode(v)) v += direction;
    return std::clamp(v, kMinStrokeCode, kMaxStrokeCode);
}

int steppedCondition(int start, int detents, bool fine) {
    if (!isValidCondition(start)) start = 0;
    const int type = start >> 8;
    if (start <= 99) {
        // Turning up lowers the number: 45 goes to 35, and 5 stops at 0 before the next turn
        // reaches type 1.
        const int next = start - detents * (fine ? 1 : 10);
        if (next > 99) return 99;
        if (next < 0) return start == 0 ? kPrev * 256 : 0;
        return next;
    }
    if (type <= kNotFill) {
        const int next = type + detents;
        if (next < 1) return 0;
        if (next <= kNotFill) return next * 256;
        return ratioCode(kRatio, 2, 1);
    }
    return steppedRatio(type, (start >> 4) & 15, start & 15, detents, fine);
}

}  // namespace tonvaro
