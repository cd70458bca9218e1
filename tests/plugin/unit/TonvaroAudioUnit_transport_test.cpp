#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/store/PatternFiles.h"
#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {
namespace {

constexpr double kRate = 48000.0;
constexpr float kAudible = 1e-3f;
// The downbeat must sound within 10 ms of the transport start.
constexpr int64_t kDownbeatWindow = int64_t(kRate / 100);

// A host transport that gives no position at all until the first start,
// and whose frame has already moved on by `lead` frames when the plug-in
// first sees it rolling. Its beat follows the frame.
struct LateRollingTransport {
    bool known = false;
    bool rolling = false;
    double frame = 0;
    double tempo = 120;

    void attachTo(TonvaroAudioUnit& unit) {
        unit.musicalContextBlock = [this](double* t, double*, long*, double* beat, long* toNext, double*) {
            if (!known) return false;
            const double beats = frame * tempo / 60.0 / kRate;
            if (t) *t = tempo;
            if (beat) *beat = beats;
            if (toNext) *toNext = long((std::ceil(beats) - beats) * 60.0 * kRate / tempo);
            return true;
        };
        unit.transportStateBlock = [this](uint32_t* flags, double* position, double*, double*) {
            if (!known) return false;
            if (flags) *flags = rolling ? kTransportMoving : 0u;
            if (position) *position = frame;
            return true;
        };
    }
    void start(int bar, double lead) {
        known = rolling = true;
        frame = bar * 4 * 60.0 * kRate / tempo + lead;
    }
    void advance(uint32_t frames) {
        if (rolling) frame += frames;
    }
};

RenderEvent programChange(uint8_t program) {
    RenderEvent event;
    event.eventType = RenderEventType::MIDI;
    event.midi.length = 2;
    event.midi.data[0] = 0xC0;
    event.midi.data[1] = program;
    return event;
}

class UnitTransport : public UnitTest {
protected:
    // User slot 1 holds factory pattern A01 (its first step sounds) at the given tempo.
    static void writeFirstFactoryPattern(double patternTempo) {
        auto bank = PatternFiles::factoryBank(1);
        ASSERT_TRUE(bank && !bank->empty());
        plist::Dictionary a01 = *(*bank)[0].dictionary();
        a01["XBPM"] = patternTempo;
        ASSERT_TRUE(PatternFiles::writeUserPattern(1, a01));
        QBDSP::loadUserPatterns();
    }

    // Renders blocks of `block` frames from the start; the first audible frame.
    static std::optional<int64_t> firstSound(TestHost& host, LateRollingTransport& transport, uint32_t block) {
        for (int64_t done = 0; done < int64_t(kRate); done += block) {
            host.render(0, block);
            for (uint32_t f = 0; f < block; ++f)
                if (std::abs(host.left()[f]) > kAudible || std::abs(host.right()[f]) > kAudible) return done + f;
            host.advance(block);
            transport.advance(block);
        }
        return std::nullopt;
    }
};

// The first start of a host that sent no position before it, its frame
// already past the bar line when the unit first sees it rolling (by one
// host period), at a host tempo that may differ from the pattern's: the
// downbeat sounds at once rather than being skipped.
TEST_F(UnitTransport, TheFirstStartAFewFramesPastZeroHasTheDownbeat) {
    struct Case {
        uint32_t block;  // the host's period; the transport ran one of them ahead
        double hostTempo;
        double patternTempo;
        int bar = 0;
    };
    const Case cases[] = {
        {64, 120, 120},  {1024, 120, 120}, {4096, 120, 120},   {4096, 175, 120},
        {2048, 140, 90}, {4096, 90, 160},  {1024, 200, 200},   {1024, 120, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bar " << c.bar << ", " << c.block << " frames, host " << c.hostTempo
                                        << ", pattern " << c.patternTempo);
        writeFirstFactoryPattern(c.patternTempo);
        TonvaroAudioUnit& unit = makeUnit();
        LateRollingTransport transport;
        transport.tempo = c.hostTempo;
        transport.attachTo(unit);
        TestHost& host = hostFor(unit);
        ASSERT_EQ(host.load(kRate), 0);
        const RenderEvent change = programChange(1);
        host.render(0, 256, &change);
        unit.performDeferredWork();
        for (int b = 0; b < 20; ++b) {  // stopped, with no position
            host.render(0, 256);
            host.advance(256);
        }
        ASSERT_LT(host.peak(256), kAudible) << "the pattern did not start by itself";

        transport.start(c.bar, c.block);
        const auto onset = firstSound(host, transport, c.block);
        ASSERT_TRUE(onset) << "the pattern never sounded";
        EXPECT_LT(*onset, kDownbeatWindow);
    }
}

}  // namespace
}  // namespace tonvaro::test
