/*
 * Checks the content that engines hold in static members of QBDSP (saw wavetable, sine table,
 * grooves, scales and the user preset list), together with the values a bare engine starts with.
 * The tests put files in a scratch resource folder or at the presets path, run a loader and read
 * the statics back. These statics outlive a test, so what one test loads is still there for the
 * next in the same process. The reuse test needs the build's own resources for its first engine
 * and redirects the folder only after that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/core/SharedContent.h"
#include "engine/store/TAVFile.h"
#include "platform/files/Resources.h"
#include "platform/plist/Plist.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro {
namespace {

// Points the bundle resources at a scratch folder for one test.
class ScratchResources {
public:
    // The member root_ is constructed before this body runs, so its path already exists here. The
    // destructor body likewise runs before root_ is destroyed, so the redirect ends while the
    // folder object is still alive.
    ScratchResources() { files::setResourceFolderForTesting(root_.path()); }
    ~ScratchResources() { files::resetResourceFolderForTesting(); }
    const std::filesystem::path& path() const { return root_.path(); }

    // The content is all zeros, which is enough for a check that looks at the size alone.
    void write(const std::string& name, std::size_t bytes) {
        std::ofstream out(root_.path() / name, std::ios::binary);
        std::vector<char> zeros(bytes, 0);
        out.write(zeros.data(), std::streamsize(zeros.size()));
    }

private:
    files::ScratchDataRoot root_;
};

TEST(SharedContent, SawTableMustBeExactlySixtyFourWaves) {
    // 64 waves of 1024 four-byte values take 262144 bytes, which is 0x40000. The cases are no file
    // at all, one value too few and one byte too many; the last would slip past a check that
    // rounded down to whole values.
    for (std::size_t size : {std::size_t(0), std::size_t(0x40000 - 4), std::size_t(0x40000 + 1)}) {
        SCOPED_TRACE(size);
        ScratchResources resources;
        if (size > 0) resources.write("tavsawopen64x1024.data", size);
        try {
            loadBuiltInWavetable();
            FAIL() << "no exception";
        } catch (const ResourceError& e) {
            EXPECT_EQ(e.name(), "Incorrect wavetable data or settings");
            EXPECT_EQ(e.reason(), "Wavetable size does not match project settings");
        }
    }
}

TEST(SharedContent, SineTable) {
    computeSineTable();
    EXPECT_EQ(QBDSP::wavesin[0], 0.0f);
    // One period spans 1024 entries, so entry 256 is a quarter turn and entry 768 three quarters.
    EXPECT_FLOAT_EQ(QBDSP::wavesin[256], 1.0f);
    EXPECT_NEAR(QBDSP::wavesin[768], -1.0f, 1e-7);
    // This comparison is exact, so the order of conversions matters: the angle is worked out in
    // double and narrowed to float before the sine is taken.
    EXPECT_EQ(QBDSP::wavesin[100], std::sin(float(2 * std::numbers::pi * 100 / 1024.0)));
}

TEST(SharedContent, ConstructionDefaultsAndSampleRate) {
    // The constructor alone: the build's own settings come after it.
    auto e = std::make_unique<QBDSP>();
    EXPECT_EQ(e->patternNumber, -1);
    EXPECT_EQ(e->currentTempo, 120.0);
    EXPECT_EQ(e->patternParams.tempo, 120.0f);
    EXPECT_EQ(e->globals.SLimiter, 0);  // not the table default of 1
    EXPECT_EQ(e->globals.SSkinB, 75);
    EXPECT_EQ(e->globals.SSampleRate, 44100);
    EXPECT_EQ(e->CustomSSkinH, 210);
    EXPECT_EQ(e->midiLearnMinTime, 100.0);
    EXPECT_EQ(e->_partParams[1][9].color, 1);
    EXPECT_NE(e->_partParams[1][9].insertFX, e->_partParams[0][9].insertFX);
    EXPECT_EQ(e->kPOLYPHONY, 32);
    EXPECT_TRUE(e->msg_queue.empty());

    e->setSampleRate(44100);
    EXPECT_NEAR(e->kFRQ, 41847.93, 0.01);
    EXPECT_NEAR(e->DC_R, 0.998413, 1e-6);
    // The count is a hundredth of the rate: 441 at 44100, and 480 after init with 48000 below.
    EXPECT_EQ(e->eventCountMax, 441);
    EXPECT_NEAR(e->flangerFilter_F, (200.0 / 44100) * (1.85 - 1.36 * 200.0 / 44100), 1e-7);
    e->kFRQ = 1;  // a second call with the same rate changes nothing
    e->setSampleRate(44100);
    EXPECT_EQ(e->kFRQ, 1.0f);
    e->init(2, 48000);
    EXPECT_EQ(e->eventCountMax, 480);
    EXPECT_EQ(e->secondsToHostTime, 1e9);
    EXPECT_FLOAT_EQ(e->aliasPartFilter[3].F, 0.61561501f);
}

TEST(SharedContent, SecondEngineReusesContentButRereadsScales) {
    auto first = QBDSP::create();
    // The shipped scales number at least 100, so a count of 1 further down can only come from
    // reading the scales again.
    EXPECT_GE(QBDSP::microtonalsMax, 100);
    EXPECT_EQ(QBDSP::MAXGROOVES, 33);
    EXPECT_EQ(QBDSP::grooves_n.size(), 33u);

    // A folder with only two scales, one of them empty: the saw table and the
    // grooves are missing, so loading them again would fail or empty them.
    ScratchResources resources;
    plist::Array steps;
    for (int k = 1; k <= 13; ++k) steps.emplace_back(double(k));
    plist::Array scales{plist::Dictionary{{"nam", "Thirteen"}, {"stp", steps}},
                        plist::Dictionary{{"nam", "Empty"}, {"stp", plist::Array{}}}};
    ASSERT_TRUE(plist::writeFileAtomic(resources.path() / "Microtonals.plist", plist::Value(scales)));

    auto second = QBDSP::create();
    EXPECT_EQ(QBDSP::microtonalsMax, 1);  // the empty scale is skipped
    const one_microtonal& s = QBDSP::microtonals[0];
    EXPECT_STREQ(s.name, "Thirteen");
    EXPECT_EQ(s.stepCount, 13);
    // The last stored step becomes the period, and the others move up one place behind an added 0.
    // Stored steps 1 to 13 therefore give steps 0 to 12 and a period of 13.
    EXPECT_EQ(s.period, 13.0f);
    EXPECT_EQ(s.steps[0], 0.0f);
    EXPECT_EQ(s.steps[12], 12.0f);
    EXPECT_EQ(QBDSP::MAXGROOVES, 33);
}

TEST(SharedContent, UnreadableUserPresetsAreNeverReplaced) {
    std::filesystem::path presets = TAVFile::pathToGroupsFile("presets.plist", TAVFile::kProductFolder);
    std::filesystem::create_directories(presets.parent_path());
    {
        // The inner block closes the stream, so the text is on disk before the loader opens the
        // file.
        std::ofstream out(presets);
        out << "<plist><array><dict>";  // cut short
    }
    loadSharedContent();
    // The list in memory must still be an array, though an empty one, while the file keeps its
    // bytes and whatever could be recovered from them.
    ASSERT_NE(QBDSP::userPresetList.array(), nullptr);
    EXPECT_TRUE(QBDSP::userPresetList.array()->empty());
    std::ifstream in(presets);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "<plist><array><dict>");

    // A missing file is created, holding an empty list.
    std::filesystem::remove(presets);
    loadSharedContent();
    auto created = plist::readFile(presets);
    ASSERT_TRUE(created && created->isArray());
    EXPECT_TRUE(created->array()->empty());
}

}  // namespace
}  // namespace tonvaro
