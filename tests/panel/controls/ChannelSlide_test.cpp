/*
 * Checks the slide that runs on over neighbouring buttons, kept in one signed int32_t that the
 * caller owns: 0 means no slide, the magnitude is the part plus one, and the sign tells whether
 * buttons go on or off.
 */
#include <gtest/gtest.h>

#include "panel/controls/ChannelSlide.h"

namespace tonvaro {
namespace {

TEST(ChannelSlide, ASlidePressesOnlyNearButtonsNotYetInItsState) {
    struct Case {
        int32_t slide, buttonValue;
        double distance;
        bool presses;
    };
    for (const Case& c : {Case{3, 0, 0, true}, Case{3, 0, 15.9, true}, Case{3, 0, 16, false}, Case{3, 1, 0, false},
                          Case{-3, 1, 10, true}, Case{-3, 0, 10, false}}) {
        // Only x differs, so the distance is plain: 15.9 still presses and 16 does not. A positive
        // slide presses buttons at 0, a negative one those at 1.
        EXPECT_EQ(channel::slidePresses(c.slide, c.buttonValue, {21.5, 110}, {21.5 + c.distance, 110}), c.presses)
            << "slide " << c.slide << " value " << c.buttonValue << " at " << c.distance;
    }
}

TEST(ChannelSlide, StartsFromAHeldPressAndEndsOnItsOwnStrip) {
    int32_t slide = 0;
    channel::startSlide(slide, 4, 1, false);
    EXPECT_EQ(slide, 0) << "a button not held";
    channel::startSlide(slide, 4, 0, true);
    EXPECT_EQ(slide, -5) << "turned off on part 4";
    // The state is already -5, so part 6 cannot take the slide over.
    channel::startSlide(slide, 6, 1, true);
    EXPECT_EQ(slide, -5) << "one slide at a time";
    channel::endSlide(slide, 6, false);
    EXPECT_EQ(slide, -5) << "another strip's end";
    channel::endSlide(slide, 4, true);
    EXPECT_EQ(slide, -5) << "its button still held";
    channel::endSlide(slide, 4, false);
    EXPECT_EQ(slide, 0);
}

}  // namespace
}  // namespace tonvaro
