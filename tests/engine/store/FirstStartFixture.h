#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/store/FirstStart.h"
#include "engine/store/SampleCache.h"
#include "engine/store/TAVFile.h"
#include "platform/crypto/Base64.h"
#include "platform/files/Resources.h"
#include "platform/plist/Plist.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::test {

// A fresh container and what the first start leaves in it.
class FirstStartTest : public ::testing::Test {
protected:
    void SetUp() override { TAVFile::purgeOptions(); }
    void TearDown() override { TAVFile::purgeOptions(); }

    static std::string contentOf(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static std::filesystem::path bundleLoop(const std::string& name) {
        auto path = files::resourcePath(name, "wav");
        EXPECT_TRUE(path) << name;
        return path.value_or(std::filesystem::path());
    }

    static std::filesystem::path installedWavetable() {
        return firststart::waveFolder() / "Wavetable Example.wav";
    }

    static plist::Dictionary catalogue() {
        auto value = plist::readFile(SampleCache::catalogueFile());
        return value && value->dictionary() ? *value->dictionary() : plist::Dictionary{};
    }

    // The catalogue key of a bundle loop: the Base64 of its content digest.
    static std::string catalogueKey(SampleCache& pool, const std::string& name) {
        auto sample = pool.readAudioFile(bundleLoop(name));
        EXPECT_TRUE(sample) << name;
        return sample ? crypto::base64Encode(*sample->at("hash").data()) : std::string();
    }

    static size_t sampleEntries() {
        plist::Dictionary entries = catalogue();
        entries.erase(std::string(SampleCache::kWavetableSourcesKey));
        return entries.size();
    }

    // Sample files in the pool folder: the property lists, the catalogue left out.
    static std::set<std::string> poolSampleFiles() {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(SampleCache::poolFolder())) {
            if (entry.path().filename() != SampleCache::kCatalogueFileName && entry.path().extension() == ".plist")
                names.insert(entry.path().filename());
        }
        return names;
    }

    static bool firstStartMarked() {
        TAVFile::purgeOptions();
        return TAVFile::globalOptions().contains(std::string(firststart::kOptionKey));
    }

    files::ScratchDataRoot root;
};

}  // namespace tonvaro::test
