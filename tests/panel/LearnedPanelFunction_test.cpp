/*
 * Checks how a learned controller message becomes a panel action: learnedPanelAction takes a
 * function code, a value, a controller kind and a flag, and its result carries either a knob
 * amount or press and release marks. Tables of cases cover the data knob, the buttons and codes
 * without a function, and soloPartOfCode is checked for turning a solo code into a part number.
 */
#include <gtest/gtest.h>

#include "panel/LearnedPanelFunction.h"

namespace tonvaro::test {
namespace {

using Kind = LearnedPanelAction::Kind;

TEST(LearnedPanelFunction, DataKnobStepsByControllerKind) {
    // Kind 0 passes the value on as a position. Kind 1 counts from 64, so 70 gives 6 and 60 gives
    // -4. In the kind 2 rows 1 becomes -1, while 127 and 64 become 128 minus the value, 1 and 64.
    const struct {
        int32_t value, kind;
        LearnedPanelAction action;
    } cases[] = {
        {100, 0, {Kind::DataKnobAbsolute, 100}},  {70, 1, {Kind::DataKnobRelative, 6}},
        {60, 1, {Kind::DataKnobRelative, -4}},    {1, 2, {Kind::DataKnobRelative, -1}},
        {127, 2, {Kind::DataKnobRelative, 1}},    {64, 2, {Kind::DataKnobRelative, 64}},
        {0, 2, {Kind::DataKnobRelative, 0}},      {9, 5, {Kind::DataKnobRelative, 9}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(learnedPanelAction(learncode::kDataKnob, c.value, c.kind, false), c.action)
            << c.value << " kind " << c.kind;
}

TEST(LearnedPanelFunction, ButtonsAreHeldSwitchesOrFullPresses) {
    const struct {
        int32_t code, value;
        bool learnButtons, press, release;
    } cases[] = {
        // A held switch: high presses, low releases.
        {learncode::kPlay, 127, false, true, false},
        {learncode::kPlay, 64, false, true, false},
        {learncode::kPlay, 63, false, false, true},
        {learncode::kSolo + 15, 0, false, false, true},
        // Every message a full press and release.
        {learncode::kPlay, 0, true, true, true},
        {learncode::kUndo, 127, true, true, true},
        // The screen's navigation buttons never stay down.
        {learncode::kEnter, 127, false, true, true},
        {learncode::kMenuDown, 100, false, true, true},
        {learncode::kExit, 0, false, false, true},
    };
    for (const auto& c : cases) {
        const LearnedPanelAction action = learnedPanelAction(c.code, c.value, 0, c.learnButtons);
        EXPECT_EQ(action.kind, Kind::Button) << std::hex << c.code;
        EXPECT_EQ(action.press, c.press) << std::hex << c.code << std::dec << " value " << c.value;
        EXPECT_EQ(action.release, c.release) << std::hex << c.code << std::dec << " value " << c.value;
    }
}

TEST(LearnedPanelFunction, OtherCodesDoNothing) {
    // The sixteen solo codes end at kSolo + 15, so kSolo + 16 must already give nothing, even with
    // learnButtons set.
    for (int32_t code : {0, 12, 0x7FFF, 0x8019, 0x8200, learncode::kSolo + 16})
        EXPECT_EQ(learnedPanelAction(code, 127, 0, true).kind, Kind::None) << std::hex << code;
    EXPECT_EQ(soloPartOfCode(learncode::kSolo + 4), 4);
    EXPECT_FALSE(soloPartOfCode(learncode::kPlay));
}

}  // namespace
}  // namespace tonvaro::test
