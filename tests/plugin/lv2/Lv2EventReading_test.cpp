#include <gtest/gtest.h>

#include <lv2/atom/forge.h>
#include <lv2/time/time.h>

#include <cmath>
#include <map>
#include <string>

#include "plugin/lv2/HostTimePosition.h"
#include "plugin/lv2/RenderEventList.h"

namespace tonvaro::lv2 {
namespace {

std::vector<int64_t> timesOf(const RenderEventList& list) {
    std::vector<int64_t> times;
    for (const RenderEvent* e = list.head(); e; e = e->next) times.push_back(e->eventSampleTime);
    return times;
}

TEST(RenderEventList, KeepsTimeOrderAndDropsWhatDoesNotFit) {
    RenderEventList list;
    const uint8_t note[3] = {0x90, 60, 100};
    list.addParameter(100, 2, 0.5f);
    list.addMidi(90, note, 3);  // earlier than the one before: moved up
    list.addMidi(120, note, 3);
    EXPECT_FALSE(list.addMidi(130, note, 0));
    EXPECT_FALSE(list.addMidi(130, note, 4));
    EXPECT_EQ(timesOf(list), (std::vector<int64_t>{100, 100, 120}));

    list.clear();
    EXPECT_EQ(list.head(), nullptr);
    for (std::size_t i = 0; i < RenderEventList::kCapacity; ++i) ASSERT_TRUE(list.addParameter(int64_t(i), 2, 0));
    EXPECT_FALSE(list.addMidi(5000, note, 3));
    EXPECT_EQ(list.size(), RenderEventList::kCapacity);
}

class HostTimePositionTest : public ::testing::Test {
protected:
    HostTimePositionTest() { lv2_atom_forge_init(&forge_, &map_); }

    static LV2_URID mapUri(LV2_URID_Map_Handle h, const char* uri) {
        auto& uris = *static_cast<std::map<std::string, uint32_t>*>(h);
        return uris.try_emplace(uri, uint32_t(uris.size() + 1)).first->second;
    }

    // A time:Position object with the given properties, as doubles.
    LV2_Atom& position(std::initializer_list<std::pair<const char*, double>> properties) {
        lv2_atom_forge_set_buffer(&forge_, buffer_, sizeof buffer_);
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_object(&forge_, &frame, 0, map_.map(map_.handle, LV2_TIME__Position));
        for (auto [key, value] : properties) {
            lv2_atom_forge_key(&forge_, map_.map(map_.handle, key));
            lv2_atom_forge_double(&forge_, value);
        }
        lv2_atom_forge_pop(&forge_, &frame);
        return *reinterpret_cast<LV2_Atom*>(buffer_);
    }

    std::map<std::string, uint32_t> uris_;
    LV2_URID_Map map_{&uris_, mapUri};
    Lv2Urids urids_{map_};
    LV2_Atom_Forge forge_{};
    alignas(8) uint8_t buffer_[512]{};
};

TEST_F(HostTimePositionTest, AnswersTheUnitInQuarterNotesAndMovesOnWhileRolling) {
    HostTimePosition time(urids_, 48000.0);
    MusicalContextBlock context = time.musicalContextBlock();
    TransportStateBlock transport = time.transportStateBlock();
    EXPECT_FALSE(context(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) << "no position yet";
    EXPECT_FALSE(transport(nullptr, nullptr, nullptr, nullptr));

    // 6/8 at 120 eighths per minute, bar 2, beat 3, rolling.
    time.read(position({{LV2_TIME__beatsPerMinute, 120}, {LV2_TIME__beatsPerBar, 6}, {LV2_TIME__beatUnit, 8},
                        {LV2_TIME__bar, 2}, {LV2_TIME__barBeat, 3}, {LV2_TIME__speed, 1}, {LV2_TIME__frame, 0}}));
    double tempo = 0, numerator = 0, beat = 0, downbeat = 0;
    long denominator = 0, toNextBeat = 0;
    ASSERT_TRUE(context(&tempo, &numerator, &denominator, &beat, &toNextBeat, &downbeat));
    EXPECT_DOUBLE_EQ(tempo, 60.0);
    EXPECT_EQ(numerator, 6.0);
    EXPECT_EQ(denominator, 8);
    EXPECT_DOUBLE_EQ(beat, (2 * 6 + 3) / 2.0);
    EXPECT_DOUBLE_EQ(downbeat, 6.0);
    uint32_t flags = 0;
    ASSERT_TRUE(transport(&flags, nullptr, nullptr, nullptr));
    EXPECT_EQ(flags, uint32_t(kTransportChanged | kTransportMoving));
    ASSERT_TRUE(transport(&flags, nullptr, nullptr, nullptr));
    EXPECT_EQ(flags, uint32_t(kTransportMoving)) << "a change is reported once";

    time.advance(48000 * 2);  // two seconds: four eighths
    double samplePosition = 0;
    context(nullptr, nullptr, nullptr, &beat, nullptr, nullptr);
    transport(nullptr, &samplePosition, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(beat, (2 * 6 + 3 + 4) / 2.0);
    EXPECT_DOUBLE_EQ(samplePosition, 96000.0);
}

// JACK's transport without a timebase master: the frame alone places the
// bar and beat, at the start and after a relocation, until bars and beats come.
TEST_F(HostTimePositionTest, AFrameWithoutBarsAndBeatsPlacesTheBeat) {
    HostTimePosition time(urids_, 48000.0);
    struct Step {
        std::initializer_list<std::pair<const char*, double>> position;
        double quarterBeat;
    };
    const Step steps[] = {
        {{{LV2_TIME__frame, 4096}, {LV2_TIME__speed, 1}}, 4096 / 24000.0},  // 120 until a tempo comes
        {{{LV2_TIME__frame, 240000}, {LV2_TIME__speed, 0}}, 10.0},           // relocated while stopped
        {{{LV2_TIME__frame, 48000}, {LV2_TIME__beatsPerMinute, 90}}, 1.5},
        {{{LV2_TIME__frame, 0}, {LV2_TIME__bar, 3}, {LV2_TIME__barBeat, 1}}, 13.0},  // bars and beats given
    };
    for (const Step& s : steps) {
        time.read(position(s.position));
        EXPECT_NEAR(time.quarterBeat(), s.quarterBeat, 1e-6) << s.quarterBeat;
    }
}

TEST_F(HostTimePositionTest, UnusableValuesFallBackAndOtherObjectsAreIgnored) {
    HostTimePosition time(urids_, 48000.0);
    time.read(position({{LV2_TIME__beatsPerMinute, -5}, {LV2_TIME__beatUnit, 0}, {LV2_TIME__barBeat, NAN}}));
    EXPECT_DOUBLE_EQ(time.quarterTempo(), 120.0);
    EXPECT_DOUBLE_EQ(time.quarterBeat(), 0.0);

    LV2_Atom& truncated = position({{LV2_TIME__speed, 1}});
    truncated.size = 4;  // too short for an object body
    HostTimePosition other(urids_, 48000.0);
    other.read(truncated);
    EXPECT_FALSE(other.known());
}

// A host may send anything: positions far beyond what a clock ever reaches
// are held to what the engine's counters represent, so every answer to the
// unit stays a finite number in range, also after the position moves on.
TEST_F(HostTimePositionTest, ExtremePositionsAreHeldToWhatTheEngineRepresents) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<const char*, double>> position;
    };
    const Case cases[] = {
        {"bar 9.2e18", {{LV2_TIME__bar, 9.2e18}, {LV2_TIME__barBeat, 0}, {LV2_TIME__speed, 1}}},
        {"negative bar", {{LV2_TIME__bar, -9.2e18}, {LV2_TIME__speed, 1}}},
        {"speed 1e300", {{LV2_TIME__bar, 1}, {LV2_TIME__speed, 1e300}, {LV2_TIME__frame, 0}}},
        {"tempo 1e-300", {{LV2_TIME__beatsPerMinute, 1e-300}, {LV2_TIME__bar, 2}, {LV2_TIME__speed, 1}}},
        {"beats per bar 1e-300", {{LV2_TIME__beatsPerBar, 1e-300}, {LV2_TIME__bar, 2}, {LV2_TIME__speed, 1}}},
        {"frame alone, 1e300", {{LV2_TIME__frame, 1e300}, {LV2_TIME__speed, 1}}},
        {"all at once",
         {{LV2_TIME__bar, 9.2e18}, {LV2_TIME__speed, 1e300}, {LV2_TIME__beatsPerMinute, 1e-300},
          {LV2_TIME__beatsPerBar, 1e-300}, {LV2_TIME__frame, 1e300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostTimePosition time(urids_, 48000.0);
        MusicalContextBlock context = time.musicalContextBlock();
        TransportStateBlock transport = time.transportStateBlock();
        time.read(position(c.position));
        for (int block = 0; block < 3; ++block) {
            double tempo = 0, numerator = 0, beat = 0, downbeat = 0, samplePosition = 0;
            long denominator = 0, toNextBeat = -1;
            ASSERT_TRUE(context(&tempo, &numerator, &denominator, &beat, &toNextBeat, &downbeat));
            ASSERT_TRUE(transport(nullptr, &samplePosition, nullptr, nullptr));
            EXPECT_GE(tempo, 1.0 / 64);  // the slowest tempo in quarters
            EXPECT_LE(tempo, 9999.0 * 4);
            EXPECT_GE(numerator, 1.0);
            for (double value : {beat, downbeat, samplePosition}) {
                EXPECT_TRUE(std::isfinite(value)) << value;
                EXPECT_LE(std::abs(value), 1e16) << value;
            }
            EXPECT_GE(toNextBeat, 0);
            EXPECT_LE(double(toNextBeat), 48000.0 * 60 * 64) << "a quarter at the slowest tempo";
            time.advance(4096);
        }
    }
}

}  // namespace
}  // namespace tonvaro::lv2
