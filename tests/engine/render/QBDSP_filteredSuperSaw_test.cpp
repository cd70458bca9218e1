#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/engine/render/VoiceSession.h"

namespace tonvaro {
namespace {

using test::VoiceSession;

// The voice's oversampled source after the filter, rendered from a copy of
// its state; `fused` picks the one-loop path, else the oscillators, their mix
// and the filter run one after the other.
std::vector<float> filteredSource(QBDSP& e, one_voice& voice, uint32_t count, bool fused) {
    e.currentVoice = &voice;
    e.currentPart = voice.partParam;
    e.currentOsc1 = &voice.osc[0];
    e.currentOsc2 = &voice.osc[1];
    e.currentOscSetup1 = &voice.partParam->oscSetup[0];
    e.currentOscSetup2 = &voice.partParam->oscSetup[1];
    std::fill(e.voicemix, e.voicemix + count, 0.0f);
    if (fused) {
        e.renderFilteredSuperSaw(count);
    } else {
        e.selectOscillator(0);
        e.renderOscillator(e.osc1buf, count);
        e.selectOscillator(1);
        e.renderOscillator(e.osc2buf, count);
        e.mixOscillators(count);
        e.applyVoiceFilter(e.voicemix, count);
    }
    return {e.voicemix, e.voicemix + count};
}

TEST(FilteredSuperSaw, MatchesTheOscillatorsMixAndFilterRunApart) {
    struct Case {
        int type;            // "SuperSAW", "1Oct: SuperSAW" (two super-saws)
        int filterType;      // Off, LP, LP Softclip, HP 4-Pole Softclip, Notch
        int32_t startOffset;  // where the voice starts in the stretch
    };
    const Case cases[] = {{4, 1, 0}, {4, 0, 0}, {4, 2, 300}, {11, 12, 0}, {11, 17, 5}, {4, 7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " filter " << c.filterType);
        VoiceSession s;
        s.useType(c.type, 0.7f, 0.6f);
        s.set(25, 1);
        s.set(15, float(c.filterType));
        s.set(12, 0.4f);
        s.set(13, 0.9f);
        one_voice* voice = s.play(45);
        ASSERT_NE(voice, nullptr);
        s.render(1500);  // the phases, high-pass and filter well under way
        one_voice fused = *voice, apart = *voice;
        fused.sampleStartOffset = apart.sampleStartOffset = c.startOffset;
        constexpr uint32_t kCount = 1024;
        const std::vector<float> a = filteredSource(s.e(), fused, kCount, true);
        const std::vector<float> b = filteredSource(s.e(), apart, kCount, false);
        EXPECT_EQ(std::memcmp(a.data(), b.data(), kCount * sizeof(float)), 0);
        EXPECT_GT(test::peakOf(a), 0.01f);
        for (int k = 0; k < 2; ++k) {
            const one_osc_state &x = fused.osc[k], &y = apart.osc[k];
            EXPECT_TRUE(std::equal(x.superPos, x.superPos + 7, y.superPos));
            EXPECT_EQ(x.superBP, y.superBP);
            EXPECT_EQ(x.superLP, y.superLP);
            EXPECT_EQ(x.skip, y.skip);
        }
        for (const auto field : {&one_filter_state::BP, &one_filter_state::LP, &one_filter_state::BP2,
                                 &one_filter_state::LP2, &one_filter_state::D1, &one_filter_state::F})
            EXPECT_EQ(fused.filter.*field, apart.filter.*field);
        EXPECT_EQ(fused.fskip, apart.fskip);
    }
}

}  // namespace
}  // namespace tonvaro
