#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/SharedContent.h"
#include "engine/store/WavetableBandLimit.h"
#include "engine/store/WavetableFile.h"
#include "platform/crypto/Base64.h"
#include "platform/files/Resources.h"
#include "tests/engine/store/SampleCacheFixture.h"
#include "tests/engine/store/WavetableFiles.h"

namespace tonvaro::test {
namespace {

constexpr int kValuesPerWave = 4480;
constexpr int kLevelStart[18] = {0,    1024, 2048, 2560, 3072, 3328, 3584, 3712, 3840,
                                 3904, 3968, 4032, 4096, 4160, 4224, 4288, 4352, 4416};

int levelSize(int level) { return 1024 >> std::min(level >> 1, 4); }

// Harmonic (in cycles per wave) above which level k holds no partial: the
// kernel's cutoff plus half the Hamming window's transition band, over the
// period that level was filtered at (levels 16 and 17 refilter 64 values).
double stopHarmonic(int level) {
    if (level == 0) return 1e9;
    const int kernel = level >= 16 ? 8 : level;
    const double period = level >= 16 ? 64 : 1024;
    return period * (0.48 / std::pow(2.0, kernel / 2.0) + 2.0 / 199.0);
}

std::vector<double> levelOf(const one_cached_sample& slot, int wave, int level) {
    const int16_t* begin = slot.data + wave * kValuesPerWave + kLevelStart[level];
    std::vector<double> values;
    for (int i = 0; i < levelSize(level); ++i) values.push_back(begin[i] / 32767.0);
    return values;
}

double harmonicAmplitude(const std::vector<double>& period, int harmonic) {
    std::complex<double> sum;
    for (size_t i = 0; i < period.size(); ++i)
        sum += period[i] * std::polar(1.0, -2.0 * std::numbers::pi * harmonic * double(i) / double(period.size()));
    return 2.0 * std::abs(sum) / double(period.size());
}

// A falling ramp of the given peak: partial k at 2 peak / (pi k), up to the
// wave's Nyquist limit.
std::vector<float> saws(int waves, int length, auto peakOfWave) {
    std::vector<float> samples;
    for (int w = 0; w < waves; ++w)
        for (int i = 0; i < length; ++i) samples.push_back(float(peakOfWave(w) * (1.0 - 2.0 * (i + 0.5) / length)));
    return samples;
}

class WavetableImportTest : public SamplePoolTest {
public:
    std::filesystem::path writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::filesystem::path path = audioFile(name);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }

    static plist::Dictionary sources() {
        plist::Dictionary catalogue = readCatalogue();
        auto found = catalogue.find("wts");
        return found != catalogue.end() && found->second.dictionary() ? *found->second.dictionary()
                                                                        : plist::Dictionary{};
    }

    // Every level of the wave keeps the fundamental and nothing above its limit.
    static void expectBandLimited(const one_cached_sample& slot, int wave, double fundamental) {
        for (int level = 0; level < 18; ++level) {
            SCOPED_TRACE("wave " + std::to_string(wave) + " level " + std::to_string(level));
            const std::vector<double> values = levelOf(slot, wave, level);
            EXPECT_NEAR(harmonicAmplitude(values, 1), fundamental, 0.04 * fundamental);  // levels 14, 15 cut off near it
            for (int h = int(std::ceil(stopHarmonic(level))); h <= int(values.size()) / 2; ++h)
                EXPECT_LT(harmonicAmplitude(values, h), 1e-3) << "harmonic " << h;
        }
    }
};

TEST_F(WavetableImportTest, FloatWavBecomesEighteenLevelsPerWaveInThePool) {
    auto peak = [](int w) { return 0.2 + 0.3 * w / 63.0; };
    const std::vector<uint8_t> file = WavetableBytes::wav({.data = WavetableBytes::floats(saws(64, 2048, peak))});
    EXPECT_TRUE(looksLikeWavWavetable(file));
    one_cached_sample* slot = pool.importWavetableFromFile(writeFile("Table.WAV", file), false);
    ASSERT_NE(slot, nullptr) << pool.lastError();

    EXPECT_EQ(slot->waves, 64);
    EXPECT_EQ(slot->length, 64 * kValuesPerWave);
    EXPECT_EQ(slot->rate, 44100);
    EXPECT_EQ(pool.getSampleName(slot), "Table.WAV");
    for (int wave : {0, 63}) expectBandLimited(*slot, wave, 2.0 * peak(wave) / std::numbers::pi);

    const std::string key = crypto::base64Encode(slot->hash);
    const plist::Dictionary catalogue = readCatalogue();
    ASSERT_TRUE(catalogue.contains(key));
    const plist::Dictionary& entry = *catalogue.at(key).dictionary();
    EXPECT_FALSE(entry.contains("ROM"));
    const plist::Dictionary wts = sources();
    ASSERT_EQ(wts.size(), 1u);
    EXPECT_EQ(wts.begin()->second.dictionary()->at("file"), entry.at("file"));
    EXPECT_FALSE(wts.begin()->second.dictionary()->contains("ROM"));
    auto stored = pool.obtainSampleWithHash(plist::Data(slot->hash.begin(), slot->hash.end()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at("waves"), plist::Value(64));
    EXPECT_EQ(stored->at("length"), plist::Value(64 * kValuesPerWave));
}

TEST_F(WavetableImportTest, TvwPlainOrScrambledKeepsItsWavesAsLevelZero) {
    const std::vector<float> samples = saws(3, 1024, [](int w) { return 0.25 * (w + 1); });
    for (auto [seed0, seed1] : {std::pair<uint8_t, uint8_t>{0, 0}, {0x00, 0x01}, {0xA5, 0x3C}}) {
        SCOPED_TRACE(int(seed0) * 256 + seed1);
        const std::string name = "t" + std::to_string(seed0) + "_" + std::to_string(seed1) + ".tvw";
        one_cached_sample* slot =
            pool.importWavetableFromFile(writeFile(name, WavetableBytes::tvw(samples, 1024, seed0, seed1)), false);
        ASSERT_NE(slot, nullptr) << pool.lastError();
        ASSERT_EQ(slot->waves, 3);
        for (int w = 0; w < 3; ++w) {
            const std::vector<double> level0 = levelOf(*slot, w, 0);
            for (int i = 0; i < 1024; i += 97) EXPECT_NEAR(level0[i], samples[w * 1024 + i], 1.0 / 32767);
        }
        expectBandLimited(*slot, 2, 2.0 * 0.75 / std::numbers::pi);
    }
}

TEST_F(WavetableImportTest, SixteenBitWavTakesAllItsSamples) {
    const std::vector<float> samples = saws(4, 2048, [](int w) { return 0.1 * (w + 1); });
    one_cached_sample* slot = pool.importWavetableFromFile(
        writeFile("int.wav", WavetableBytes::wav({.format = 1, .bits = 16, .data = WavetableBytes::int16s(samples)})),
        false);
    ASSERT_NE(slot, nullptr) << pool.lastError();
    EXPECT_EQ(slot->waves, 4);
    EXPECT_NEAR(harmonicAmplitude(levelOf(*slot, 3, 0), 1), 2.0 * 0.4 / std::numbers::pi, 0.01);
}

TEST_F(WavetableImportTest, MalformedFilesShowWrongFormatAndChangeNothing) {
    const std::vector<float> two = saws(2, 2048, [](int) { return 0.5; });
    const std::vector<uint8_t> goodTvw = WavetableBytes::tvw(saws(2, 1024, [](int) { return 0.5; }), 1024);
    std::vector<float> withNan = saws(1, 1024, [](int) { return 0.5; });
    withNan[10] = std::nanf("");
    auto wav = [&](WavetableBytes::Wav w) {
        if (w.data.empty()) w.data = WavetableBytes::floats(two);
        return WavetableBytes::wav(w);
    };
    std::vector<uint8_t> truncatedWav = wav({});
    truncatedWav.resize(truncatedWav.size() - 100);
    std::vector<uint8_t> truncatedTvw = goodTvw;
    truncatedTvw.resize(truncatedTvw.size() - 1);

    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"version.tvw", WavetableBytes::tvw(two, 2048, 0, 0, 0x2002)},
        {"magic.tvw", [&] { auto b = goodTvw; b[0] = 'X'; return b; }()},
        {"notWholeWaves.tvw", WavetableBytes::tvw(std::vector<float>(3000, 0.1f), 1024)},
        {"waveLength512.tvw", WavetableBytes::tvw(std::vector<float>(1024, 0.1f), 512)},
        {"waveLength0.tvw", WavetableBytes::tvw(std::vector<float>(1024, 0.1f), 0)},
        {"empty.tvw", WavetableBytes::tvw({}, 1024)},
        {"truncated.tvw", truncatedTvw},
        {"header.tvw", std::vector<uint8_t>(goodTvw.begin(), goodTvw.begin() + 10)},
        {"nan.tvw", WavetableBytes::tvw(withNan, 1024)},
        {"no2048.wav", wav({.clm = "<!>1024 wavetable"})},
        {"noWavetable.wav", wav({.clm = "<!>2048 table"})},
        {"clmLastByteOnly.wav", wav({.clm = "2048 wavetabl"})},
        {"noClm.wav", wav({.withClm = false})},
        {"stereo.wav", wav({.channels = 2})},
        {"int24.wav", wav({.format = 1, .bits = 24})},
        {"int32.wav", wav({.format = 1, .bits = 32})},
        {"float16.wav", wav({.format = 3, .bits = 16})},
        {"partialWave.wav", wav({.data = WavetableBytes::floats(std::vector<float>(3000, 0.1f))})},
        {"truncated.wav", truncatedWav},
        {"notRiff.wav", [&] { auto b = wav({}); b[0] = 'X'; return b; }()},
    };
    engine->panel = &panel;
    ASSERT_NE(pool.importWavetableFromFile(writeFile("good.tvw", goodTvw), false), nullptr);
    const auto filesBefore = poolFiles();
    const plist::Dictionary catalogueBefore = readCatalogue();
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        panel.calls.clear();
        EXPECT_EQ(pool.importWavetableFromFile(writeFile(name, bytes), false), nullptr);
        EXPECT_EQ(panel.calls, std::vector<std::string>{"showMessage Wrong WT format!"});
        EXPECT_EQ(poolFiles(), filesBefore);
        EXPECT_EQ(readCatalogue(), catalogueBefore);
    }
}

TEST_F(WavetableImportTest, OtherFilesAreRefusedSilently) {
    engine->panel = &panel;
    const std::vector<uint8_t> tvw = WavetableBytes::tvw(saws(1, 1024, [](int) { return 0.5; }), 1024);
    EXPECT_EQ(pool.importWavetableFromFile(writeFile("table.aiff", tvw), false), nullptr);
    EXPECT_EQ(pool.importWavetableFromFile(audioFile("missing.tvw"), false), nullptr);
    EXPECT_TRUE(panel.calls.empty());
    engine->panel = nullptr;  // no front panel: no message, still refused
    EXPECT_EQ(pool.importWavetableFromFile(writeFile("bad.tvw", {'T', 'V'}), false), nullptr);
    EXPECT_TRUE(panel.calls.empty());
}

TEST_F(WavetableImportTest, SecondImportReusesTheStoredTable) {
    const auto path = writeFile("twice.tvw", WavetableBytes::tvw(saws(2, 1024, [](int) { return 0.5; }), 1024));
    one_cached_sample* first = pool.importWavetableFromFile(path, false);
    ASSERT_NE(first, nullptr) << pool.lastError();
    const auto files = poolFiles();
    EXPECT_EQ(pool.importWavetableFromFile(path, false), first);
    EXPECT_EQ(first->refCount, 2);
    EXPECT_EQ(poolFiles(), files);

    // The stored table's pool file is gone: the table is computed and stored again.
    const std::string file = *sources().begin()->second.dictionary()->at("file").string();
    std::filesystem::remove(SampleCache::poolFolder() / (file + ".plist"));
    pool.releaseSample(first);
    pool.releaseSample(first);
    pool.freeCacheOlderThan(1e300);
    one_cached_sample* again = pool.importWavetableFromFile(path, false);
    ASSERT_NE(again, nullptr) << pool.lastError();
    EXPECT_EQ(again->waves, 2);
    const std::string newFile = *sources().begin()->second.dictionary()->at("file").string();
    EXPECT_NE(newFile, file);
    EXPECT_TRUE(std::filesystem::exists(SampleCache::poolFolder() / (newFile + ".plist")));
}

TEST_F(WavetableImportTest, FactoryTablesAreMarkedAndSurviveCleanUp) {
    const auto path = writeFile("Saw.tvw", WavetableBytes::tvw(saws(1, 1024, [](int) { return 0.5; }), 1024));
    one_cached_sample* slot = pool.importWavetableFromFile(path, true);
    ASSERT_NE(slot, nullptr) << pool.lastError();
    const std::string key = crypto::base64Encode(slot->hash);
    pool.releaseSample(slot);
    pool.freeCacheOlderThan(1e300);
    pool.deleteUnusedSamples();
    const plist::Dictionary catalogue = readCatalogue();
    ASSERT_TRUE(catalogue.contains(key));
    EXPECT_TRUE(catalogue.at(key).dictionary()->contains("ROM"));
    ASSERT_EQ(sources().size(), 1u);
    EXPECT_TRUE(sources().begin()->second.dictionary()->contains("ROM"));

    // A broken built-in table is an installation fault, not a user's mistake.
    const auto broken = writeFile("Broken.tvw", WavetableBytes::tvw(std::vector<float>(1000, 0.f), 1024));
    EXPECT_THROW(pool.importWavetableFromFile(broken, true), ResourceError);
}

TEST_F(WavetableImportTest, PartImportOfAWavetable) {
    const auto path = writeFile("part.tvw", WavetableBytes::tvw(saws(2, 1024, [](int) { return 0.5; }), 1024));
    std::string error;
    ASSERT_TRUE(engine->importSample(3, path.string(), "Wave", &error)) << error;
    ASSERT_NE(engine->partRecord(3).sample, nullptr);
    EXPECT_EQ(engine->partRecord(3).sample->waves, 2);
    EXPECT_EQ(pool.getSampleFolder(engine->partRecord(3).sample), "Wave");
}

TEST_F(WavetableImportTest, BuiltInWavetablesAllImport) {
    const std::filesystem::path folder = std::filesystem::path(TONVARO_BUILD_RESOURCE_DIR) / "Waves";
    int tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        const bool example = entry.path().extension() == ".wav";
        one_cached_sample* slot = pool.importWavetableFromFile(entry.path(), !example);
        ASSERT_NE(slot, nullptr) << pool.lastError();
        EXPECT_EQ(slot->waves, example ? 16 : 32);
        // Every wave is written at a peak of 0.95: a misread payload would clip or vanish.
        for (int w = 0; w < slot->waves; ++w) {
            const std::vector<double> wave = levelOf(*slot, w, 0);
            const double peak = std::max(-*std::ranges::min_element(wave), *std::ranges::max_element(wave));
            EXPECT_NEAR(peak, 0.95, example ? 0.05 : 0.001) << "wave " << w;
        }
        pool.releaseSample(slot);
        pool.freeCacheOlderThan(1e300);
        tables += example ? 0 : 1;
    }
    EXPECT_GE(tables, 12);
    std::ifstream in(folder / "Wavetable Example.wav", std::ios::binary);
    std::vector<uint8_t> head(1024);
    in.read(reinterpret_cast<char*>(head.data()), long(head.size()));
    EXPECT_TRUE(looksLikeWavWavetable(head));
}

}  // namespace
}  // namespace tonvaro::test
