#include <gtest/gtest.h>

#include "tests/engine/render/VoiceSession.h"

namespace tonvaro {
namespace {

using test::VoiceSession;
using test::allFinite;
using test::peakOf;

// The generated factory bank through the whole voice path: a drum sample
// (group 1, the kicks) and an instrument (bank-1 preset 0) both sound, stay
// finite and end.
TEST(FactoryBankPlayback, DrumSampleAndInstrumentSound) {
    struct Case {
        const char* name;
        int partType;
        int note;
    };
    const Case cases[] = {{"first kick", 1 * 256 + 0, 60}, {"first instrument", 0x8000 + 0, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceSession s;
        ASSERT_TRUE(QBDSP::sfbank) << "the generated bank did not load";
        s.useType(c.partType);
        s.set(5, 0.8f);  // "Part Level"
        s.envelope(0, 0, 1, 0.1f);
        ASSERT_NE(s.play(c.note), nullptr);
        s.render(12000);
        s.release(c.note);
        s.render(48000);
        EXPECT_TRUE(allFinite(s.output));
        EXPECT_GT(peakOf(s.output, 0, 12000), 0.01f);
        EXPECT_LT(peakOf(s.output, s.output.size() - 4800), 1e-4f);
    }
}

}  // namespace
}  // namespace tonvaro
