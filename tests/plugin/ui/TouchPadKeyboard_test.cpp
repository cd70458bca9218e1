#include "panel/controls/TouchPadKeyboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/QBDSP.h"
#include "panel/ChordsFile.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

constexpr QBParam kKey = 1034, kScale = 1035, kScaleOctaves = 2055;

class TouchPadKeyboardTest : public ::testing::Test {
protected:
    files::ScratchDataRoot root;
    std::unique_ptr<QBDSP> engine = QBDSP::create();

    void set(QBParam address, float value) {
        engine->safeSetParameter(address, value);
        engine->dequeueMessages();
    }
};

TEST_F(TouchPadKeyboardTest, TheTouchPadFindsEachBundledScalesOctave) {
    // Sliding over one octave of the scale keyboard plays the scale's degrees
    // upwards from its first key to its octave: the chord file's keyboard row
    // and the octave the touch pad finds in chord set 1 agree.
    ASSERT_TRUE(loadChordsFile(*engine));
    set(kKey, 0);
    set(kScaleOctaves, 1);
    const auto& table = engine->padChordScales;
    const int32_t base = 48 + 12 * engine->globals.SOctave;
    for (int scale = 0; scale < 35; ++scale) {
        set(kScale, float(scale));
        std::vector<int32_t> heard;
        for (int i = 0; i <= 1000; ++i) {
            const int32_t note = noteForTouchPosition(*engine, i / 1000.0);
            if (heard.empty() || heard.back() != note) heard.push_back(note);
        }
        std::vector<int32_t> degrees;
        for (int e = 0; e < 16 && table[scale][0][e][0] < 12; ++e) degrees.push_back(base + table[scale][0][e][0]);
        degrees.push_back(base + 12);
        EXPECT_EQ(heard, degrees) << "scale " << scale;
    }
}

}  // namespace
}  // namespace tonvaro
