#include <gtest/gtest.h>

#include <map>

#include "plugin/ui/SKKnob.h"
#include "tests/plugin/ui/PanelOnUnitFixture.h"

namespace tonvaro::test {
namespace {

constexpr QBParam kCutoff = 12, kReso = 13;
constexpr QBParam kLearnButtons = 2098;

class SKMainLayerParameters : public PanelOnUnitTest {
protected:
    void SetUp() override {
        PanelOnUnitTest::SetUp();
        unit().setHostParameterObserver([this](QBParam address, float value) { toHost[address] = value; });
    }
    void TearDown() override {
        unit().setHostParameterObserver(nullptr);
        PanelOnUnitTest::TearDown();
    }
    // What the unit told the host last, by address.
    std::map<QBParam, float> toHost;

    std::shared_ptr<SKKnob> knob(QBParam parameter) {
        auto k = std::make_shared<SKKnob>();
        k->parameter = int32_t(parameter);
        k->setMainlayer(panel);
        return k;
    }
};

TEST_F(SKMainLayerParameters, APublishedChangeReachesTheHostAGlobalOneOnlyTheEngine) {
    drainRing(engine());
    panel->safeSetParameter(kCutoff, 0.25f);
    EXPECT_EQ(observed, std::vector<uint64_t>{kCutoff});
    EXPECT_FLOAT_EQ(engine().getParameter(kCutoff), 0.25f);
    EXPECT_EQ(drainRing(engine()), std::vector<int32_t>{kCutoff});
    EXPECT_EQ(toHost, (std::map<QBParam, float>{{kCutoff, 0.25f}}));

    observed.clear();
    toHost.clear();
    panel->safeSetParameter(kLearnButtons, 1);
    renderOnce();
    EXPECT_TRUE(observed.empty());
    EXPECT_TRUE(toHost.empty());
    EXPECT_EQ(engine().globals.SLearnButtons, 1);
    EXPECT_TRUE(drainRing(engine()).empty());
}

// A pattern opened on the panel brings every published parameter's value to
// the host once it sounds, so that the host's ports show the new pattern.
TEST_F(SKMainLayerParameters, APatternOpenedOnThePanelBringsItsValuesToTheHost) {
    panel->safeSetParameter(kCutoff, 0.25f);
    toHost.clear();
    panel->openPattern(7);
    for (int cycle = 0; cycle < 20 && engine().patternNumber != 7; ++cycle) renderOnce();
    ASSERT_EQ(engine().patternNumber, 7);
    panel->update();
    const unit::ParameterTree& tree = *unit().parameterTree();
    ASSERT_EQ(toHost.size(), tree.count());
    for (const auto& [address, value] : toHost) EXPECT_FLOAT_EQ(value, engine().getParameter(address)) << address;
    EXPECT_NE(toHost[kCutoff], 0.25f);
}

TEST_F(SKMainLayerParameters, ALearnSavedKeepsTheNewControllerInTheUnitSettings) {
    auto cutoff = knob(kCutoff);
    panel->setMidiLearnControl(cutoff);
    EXPECT_EQ(panel->midiLearnControl(), cutoff);
    EXPECT_TRUE(cutoff->blink());
    sendController(20, 90);
    EXPECT_EQ(engine().midiLearnCC, 20);

    panel->saveMidiLearn();
    EXPECT_FALSE(panel->midiLearnControl());
    EXPECT_FALSE(cutoff->blink());
    EXPECT_EQ(engine().midimap[20], kCutoff);
    EXPECT_EQ(engine().midimap[74], 0);  // one controller per target
    EXPECT_TRUE(unit().unitSettings().count("midiMapping"));

    engine().initMidiMapping();
    engine().loadMidiMapping();
    EXPECT_EQ(engine().midimap[20], kCutoff);
}

TEST_F(SKMainLayerParameters, CancellingRestoresTheMapLastSaved) {
    auto cutoff = knob(kCutoff), reso = knob(kReso);
    panel->setMidiLearnControl(cutoff);
    sendController(20, 90);
    panel->setMidiLearnControl(reso);  // the cutoff's learn stays in memory only
    EXPECT_EQ(engine().midimap[20], kCutoff);
    EXPECT_FALSE(cutoff->blink());
    EXPECT_TRUE(reso->blink());

    panel->cancelMidiLearn();
    EXPECT_FALSE(panel->midiLearnControl());
    EXPECT_EQ(engine().midimap[20], 0);
    EXPECT_EQ(engine().midimap[74], kCutoff);
    EXPECT_EQ(engine().midiLearnParameter, 0);
}

TEST_F(SKMainLayerParameters, AControlWithoutALearnCodeEndsLearning) {
    panel->setMidiLearnControl(knob(kCutoff));
    panel->setMidiLearnControl(knob(0));
    EXPECT_FALSE(panel->midiLearnControl());
    EXPECT_EQ(engine().midiLearnParameter, 0);
}

}  // namespace
}  // namespace tonvaro::test
