#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/store/PatternFiles.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/files/ScratchDataRoot.h"
#include "tools/tonvaro-render/OfflineRenderer.h"
#include "engine/store/PatternReference.h"

// Every factory pattern, as the build generated it, played for four bars the
// way an export plays it: it must sound, stay finite and below full scale,
// and never lean on the overload guard. One case per pattern, so that they
// run side by side.
namespace tonvaro {
namespace {

constexpr double kSampleRate = 48000;
constexpr double kBars = 4;
constexpr float kQuietest = 0.0316f;  // -30 dBFS
constexpr float kFullScale = 1.0f;

std::vector<int32_t> factoryPatternCodes() {
    std::vector<int32_t> codes;
    for (int32_t bank = 1; bank <= 4; ++bank) {
        const std::optional<plist::Array> patterns = PatternFiles::factoryBank(bank);
        const std::size_t count = patterns ? std::min<std::size_t>(patterns->size(), 100) : 0;
        for (std::size_t n = 0; n < count; ++n) codes.push_back(bank * TAVPresetManager::kBankStride + int32_t(n));
    }
    return codes;
}

// The banks in a store of the test's own, whatever other tests of the
// process did to the process-wide one.
class FactoryPatternRender : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override {
        previousStore_ = QBPatterns;
        QBPatterns = &store_;
        for (int32_t bank = 1; bank <= 4; ++bank)
            if (auto patterns = PatternFiles::factoryBank(bank)) store_.importBank(bank, *patterns);
    }
    void TearDown() override { QBPatterns = previousStore_; }

    files::ScratchDataRoot root_;
    TAVPresetManager store_;
    TAVPresetManager* previousStore_ = nullptr;
};

TEST_P(FactoryPatternRender, SoundsCleanlyForFourBars) {
    OfflineRenderer renderer({kSampleRate, 512, 0});
    std::string error;
    ASSERT_TRUE(renderer.loadStoredPattern(GetParam(), &error)) << error;
    const std::vector<float> audio = renderer.render(renderer.framesForBars(kBars));
    float peak = 0;
    for (float sample : audio) {
        ASSERT_TRUE(std::isfinite(sample));
        peak = std::max(peak, std::abs(sample));
    }
    const std::string name = QBDSP::getPresetName(GetParam());
    EXPECT_GE(peak, kQuietest) << name << " peaks at " << 20 * std::log10(peak) << " dBFS";
    EXPECT_LT(peak, kFullScale) << name << " peaks at " << 20 * std::log10(peak) << " dBFS";
    EXPECT_FALSE(renderer.overloadGuardActed()) << name;
    RecordProperty("peak_dBFS", std::to_string(20 * std::log10(peak)));
}

INSTANTIATE_TEST_SUITE_P(FactoryBanks, FactoryPatternRender, ::testing::ValuesIn(factoryPatternCodes()),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return PatternReference::codeName(info.param);
                         });

}  // namespace
}  // namespace tonvaro
