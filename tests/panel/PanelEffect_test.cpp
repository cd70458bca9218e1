#include "panel/PanelEffect.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tonvaro {
namespace {

// The records of tests and messages name effects: one name per effect, as
// the panels' methods are named.
TEST(PanelEffectTest, EveryEffectHasItsOwnName) {
    std::set<std::string> names;
    for (int e = 0; e <= int(PanelEffect::ImportSongFile); ++e) {
        const std::string name = panelEffectName(PanelEffect(e));
        EXPECT_FALSE(name.empty()) << e;
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    EXPECT_STREQ(panelEffectName(PanelEffect::ChangeFont), "changeFont");
    EXPECT_STREQ(panelEffectName(PanelEffect::SetMidiLearnControlOnPitchKnob), "setMidiLearnControlOnPitchKnob");
}

}  // namespace
}  // namespace tonvaro
