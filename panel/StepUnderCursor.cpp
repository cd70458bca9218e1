/*
 * Rounds the play cursor to a step and carries it over the bar's end: with 12 steps, cursor 11.6
 * on page 0 of a longer pattern gives 16.
 */
#include "panel/StepUnderCursor.h"

#include <cmath>

namespace tonvaro {

int stepUnderCursor(double cursor, uint64_t cursorPage, int lastStep, int patternLength) {
    const double whole = std::floor(cursor);
    int step = int(whole) % 16;
    if (cursor - whole >= 0.5) step += 1;
    int page = int(cursorPage % 8);
    if (lastStep > 0 && step >= lastStep) {
        step -= lastStep;
        page = page < patternLength - 1 ? page + 1 : 0;
    }
    return page * 16 + (step & 15);
}

}  // namespace tonvaro
