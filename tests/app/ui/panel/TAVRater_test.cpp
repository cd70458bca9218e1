#include <gtest/gtest.h>

#include "app/ui/panel/TAVRater.h"
#include "platform/files/UserDefaults.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

TEST(TAVRater, TheThresholdsAreReachedOnTheFifthDayWithTenUsesAndSixtyEventWeight) {
    files::ScratchDataRoot root;
    const double day = 9000;
    for (int i = 0; i < 10; ++i) TAVRater::appLaunched("1.0", day);
    TAVRater::significantEvent(59);
    EXPECT_FALSE(TAVRater::rate(day + 5));
    TAVRater::significantEvent(1);
    EXPECT_FALSE(TAVRater::rate(day + 4.9));
    EXPECT_TRUE(TAVRater::rate(day + 5));
    EXPECT_TRUE(TAVRater::rate(day + 5)) << "it never prompts, so nothing is reset";
}

TEST(TAVRater, AnUpdateAfterAPromptCountsAgainWithTheHighestThresholds) {
    files::ScratchDataRoot root;
    auto& defaults = files::UserDefaults::standard();
    TAVRater::appLaunched("1.0", 100);
    defaults.set("TAVRATER_STATE", int64_t(1));
    TAVRater::significantEvent(500);
    TAVRater::appLaunched("1.1", 200);
    EXPECT_EQ(defaults.value("TAVRATER_STATE")->integer(), 2);
    EXPECT_EQ(defaults.value("TAVRATER_USES")->integer(), 1);
    EXPECT_EQ(defaults.value("TAVRATER_START_DAY")->number(), 200);
    for (int i = 0; i < 39; ++i) TAVRater::appLaunched("1.1", 200);
    TAVRater::significantEvent(100);
    EXPECT_FALSE(TAVRater::rate(239));
    EXPECT_TRUE(TAVRater::rate(240));
}

}  // namespace
}  // namespace tonvaro
