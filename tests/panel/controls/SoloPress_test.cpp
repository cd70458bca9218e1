/*
 * Checks one press of a SOLO button from end to end: the engine's mask, the button's value and the
 * panel calls that follow. The fakes supply just the methods that pressSolo calls, and the log
 * keeps their order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "panel/controls/SoloPress.h"

namespace tonvaro {
namespace {

// Records the panel calls a SOLO press makes, in order.
struct CallLog {
    std::vector<std::string> calls;
    void refreshMixer() { calls.push_back("refreshMixer"); }
    void selectPart(int32_t part) { calls.push_back("selectPart " + std::to_string(part)); }
    void displayPadMode() { calls.push_back("displayPadMode"); }
};

struct Button {
    int32_t value = 0;
    void setValue(int32_t v) { value = v; }
};

TEST(SoloPress, ANewSoloLightsSelectsItsPartAndRedrawsInOrder) {
    auto engine = std::make_unique<QBDSP>();
    engine->solo = 1u << 2;
    CallLog panel;
    Button button;
    // Part 2 stays lit because the last argument makes the press additive; the one before says the
    // button was not lit.
    pressSolo(*engine, panel, button, 5, 5, false, true);
    EXPECT_EQ(uint32_t(engine->solo), (1u << 2) | (1u << 5));
    EXPECT_EQ(button.value, 1);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"refreshMixer", "selectPart 5", "displayPadMode"}));
}

TEST(SoloPress, ALitSoloGoesOutWithoutSelecting) {
    auto engine = std::make_unique<QBDSP>();
    engine->solo = (1u << 2) | (1u << 5);
    CallLog panel;
    Button button{1};
    // The button was lit and the press is not additive, so part 2 goes out too, and selectPart is
    // absent from the log.
    pressSolo(*engine, panel, button, 5, 5, true, false);
    EXPECT_EQ(uint32_t(engine->solo), 0u) << "without SHIFT every solo goes out";
    EXPECT_EQ(button.value, 0);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"refreshMixer", "displayPadMode"}));
}

}  // namespace
}  // namespace tonvaro
