/*
 * Counts out a learn wait: midiLearnTimedOut advances the counter itself, so 900 calls at shift 0,
 * or 1800 at shift 1, precede the timeout.
 */
#include <gtest/gtest.h>

#include "panel/MidiLearnTimeout.h"

namespace tonvaro::test {
namespace {

TEST(MidiLearnTimeout, AWaitLastsFifteenSecondsAtEitherFrameRate) {
    for (const int32_t shift : {0, 1}) {
        const int32_t frames = 900 << shift;
        int32_t waited = 0;
        for (int32_t i = 0; i < frames; ++i) ASSERT_FALSE(midiLearnTimedOut(waited, shift)) << i << " shift " << shift;
        EXPECT_TRUE(midiLearnTimedOut(waited, shift)) << "shift " << shift;
    }
}

}  // namespace
}  // namespace tonvaro::test
