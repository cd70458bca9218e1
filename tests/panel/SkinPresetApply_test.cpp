/*
 * Checks the two steps of choosing a skin: copying a preset's values into the engine's global
 * settings, then storing those settings as parameter changes. The copy takes its values from the
 * preset table or, for the custom preset, from the engine's custom fields. Stored changes are seen
 * by draining the engine's message queue, so a test must empty it before the step it wants to
 * observe.
 */
#include "panel/SkinPresetApply.h"

#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/QBDSP.h"
#include "panel/SkinPresets.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

// The order here is the one the expected arrays are written in. The preset number is left out, so
// tests check it separately.
std::array<int32_t, 13> skinValues(const global_settings& g) {
    return {g.SSkinH,        g.SSkinS,    g.SSkinB,     g.SSkinTexture, g.SSkinScreenHue, g.SSkinScreenSat,
            g.SSkinButtons,  g.SSkinKnobs, g.SSkinPads, g.SSkinPad,     g.SSkinFont,      g.SSkinGlow,
            g.SSkinBarStyle};
}

class SkinPresetApplyTest : public ::testing::Test {
protected:
    // The parameter changes queued so far, in order.
    std::vector<std::pair<int32_t, float>> queuedChanges() {
        std::vector<std::pair<int32_t, float>> changes;
        // Held for the whole drain. Messages of other types are taken out as well, but do not
        // appear in the result.
        std::lock_guard lock(engine->msg_queue.dequeueLock());
        while (const QMessage* m = engine->msg_queue.tavDequeue())
            if (m->type == kMsgSetParameter) changes.emplace_back(m->i[0], m->f[0]);
        return changes;
    }

    files::ScratchDataRoot root;
    std::unique_ptr<QBDSP> engine = QBDSP::create();
};

TEST_F(SkinPresetApplyTest, PresetRowIsCopiedIntoTheSkinSettings) {
    ASSERT_TRUE(copySkinPreset(*engine, 5));
    EXPECT_EQ(engine->globals.SSkinPreset, 5);
    EXPECT_EQ(skinValues(engine->globals), (std::array{205, 100, 92, 4, 195, 60, 0, 1, 1, 1, 3, 1, 2}));
}

TEST_F(SkinPresetApplyTest, CustomPresetTakesTheCustomValuesEvenWhenTheyMatchAnotherPreset) {
    QBDSP& e = *engine;
    // First the values of "Classic", then values that tell every field apart.
    e.CustomSSkinH = 205, e.CustomSSkinS = 80, e.CustomSSkinB = 45, e.CustomSSkinTexture = 0;
    e.CustomSSkinScreenHue = 200, e.CustomSSkinScreenSat = 40, e.CustomSSkinButtons = 0, e.CustomSSkinKnobs = 0;
    e.CustomSSkinPads = 0, e.CustomSSkinPad = 0, e.CustomSSkinFont = 2, e.CustomSSkinGlow = 1;
    e.CustomSSkinBarStyle = 1;
    ASSERT_TRUE(copySkinPreset(e, kCustomSkinPreset));
    // The first values equal those of another preset, yet the stored number must remain the custom
    // one.
    EXPECT_EQ(e.globals.SSkinPreset, 29);
    EXPECT_EQ(skinValues(e.globals), (std::array{205, 80, 45, 0, 200, 40, 0, 0, 0, 0, 2, 1, 1}));

    // Thirteen different numbers, so two fields swapped in the copy would show up in the
    // comparison.
    e.CustomSSkinH = 1, e.CustomSSkinS = 2, e.CustomSSkinB = 3, e.CustomSSkinTexture = 4;
    e.CustomSSkinScreenHue = 5, e.CustomSSkinScreenSat = 6, e.CustomSSkinButtons = 7, e.CustomSSkinKnobs = 8;
    e.CustomSSkinPads = 9, e.CustomSSkinPad = 10, e.CustomSSkinFont = 11, e.CustomSSkinGlow = 12;
    e.CustomSSkinBarStyle = 13;
    ASSERT_TRUE(copySkinPreset(e, kCustomSkinPreset));
    EXPECT_EQ(skinValues(e.globals), (std::array{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST_F(SkinPresetApplyTest, PresetOutsideTheTableChangesNothing) {
    ASSERT_TRUE(copySkinPreset(*engine, 3));
    // A copy, not a reference, so it keeps the values of preset 3 while the loop tries -1, 30 and
    // 255.
    const global_settings before = engine->globals;
    for (int preset : {-1, 30, 255}) {
        EXPECT_FALSE(copySkinPreset(*engine, preset)) << preset;
        EXPECT_EQ(engine->globals.SSkinPreset, before.SSkinPreset);
        EXPECT_EQ(skinValues(engine->globals), skinValues(before));
    }
}

TEST_F(SkinPresetApplyTest, SettingsAreStoredAsGlobalParametersInThePanelsOrder) {
    // Discards whatever is queued so far. The copy comes after this, so the exact list below also
    // shows that copying alone queues no parameter change.
    queuedChanges();
    ASSERT_TRUE(copySkinPreset(*engine, 24));
    storeSkinSettings(*engine);
    // The preset number goes first, then the thirteen settings. The ids do not ascend: 2085
    // follows 2078, for example.
    const std::vector<std::pair<int32_t, float>> expected{
        {2089, 24}, {2076, 325}, {2077, 80}, {2078, 70}, {2085, 1}, {2080, 1}, {2081, 1},
        {2086, 0},  {2079, 0},   {2083, 119}, {2084, 56}, {2082, 1}, {2087, 1}, {2088, 0}};
    EXPECT_EQ(queuedChanges(), expected);
    // The values read back at once, before the render thread applies them.
    EXPECT_EQ(engine->getParameter(2089), 24);
    EXPECT_EQ(engine->getParameter(2083), 119);
}

}  // namespace
}  // namespace tonvaro
