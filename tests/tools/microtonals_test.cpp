/*
 * Checks the scale list in the build's Microtonals.plist. The first test holds every scale to
 * limits on name length, step count and step order, and the second checks the pitches of two
 * scales with known values. Steps are semitones above the root, and the last one is the period at
 * which the scale repeats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/plist/Reader.h"

namespace tonvaro {
namespace {

const std::filesystem::path kScalesPath = std::filesystem::path(TONVARO_BUILD_RESOURCE_DIR) / "Microtonals.plist";

TEST(Microtonals, EveryScaleFitsTheEngineTable) {
    std::string error;
    auto root = plist::readFile(kScalesPath, &error);
    ASSERT_TRUE(root) << error;
    const plist::Array* scales = root->array();
    ASSERT_NE(scales, nullptr);
    EXPECT_GE(scales->size(), 100u);
    EXPECT_LE(scales->size(), 120u);
    for (const plist::Value& scale : *scales) {
        const plist::Value* name = scale.find("nam");
        const plist::Value* steps = scale.find("stp");
        // Fatal, because everything below dereferences these values.
        ASSERT_TRUE(name && name->string() && steps && steps->array());
        const std::string& text = *name->string();
        SCOPED_TRACE(text);
        EXPECT_FALSE(text.empty());
        // size() counts bytes, so a character outside ASCII takes up more than one of the 19 in
        // UTF-8.
        EXPECT_LE(text.size(), 19u);
        ASSERT_GE(steps->array()->size(), 1u);
        EXPECT_LE(steps->array()->size(), 32u);
        // Starting from zero makes the first step positive, so a scale may not list its own root.
        double previous = 0;
        for (const plist::Value& step : *steps->array()) {
            ASSERT_TRUE(step.number());
            EXPECT_GT(*step.number(), previous);  // increasing, so the period is last
            previous = *step.number();
        }
    }
}

TEST(Microtonals, EqualDivisionsAndTritaveHaveTheirPeriods) {
    auto root = plist::readFile(kScalesPath);
    ASSERT_TRUE(root && root->array());
    int checked = 0;
    for (const plist::Value& scale : *root->array()) {
        const std::string& name = *scale.find("nam")->string();
        const plist::Array& steps = *scale.find("stp")->array();
        if (name == "12-EDO") {
            ASSERT_EQ(steps.size(), 12u);
            // Entry 0 is already one semitone up, and entry 11 is the octave at 12.
            for (int k = 0; k < 12; ++k) EXPECT_NEAR(*steps[k].number(), k + 1, 1e-6);
            ++checked;
        } else if (name == "Bohlen-Pierce") {
            ASSERT_EQ(steps.size(), 13u);
            // The period is the ratio 3:1 instead of an octave, divided into 13 steps.
            EXPECT_NEAR(*steps.back().number(), 12 * std::log2(3.0), 1e-5);  // 19.0196
            ++checked;
        }
    }
    // Catches a scale that is missing or renamed, which the loop would pass over in silence.
    EXPECT_EQ(checked, 2);
}

}  // namespace
}  // namespace tonvaro
