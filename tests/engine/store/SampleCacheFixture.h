#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/core/SharedContent.h"
#include "platform/files/Resources.h"
#include "engine/store/SampleCache.h"
#include "platform/audiofile/AudioFileWriter.h"
#include "platform/crypto/Md4.h"
#include "platform/plist/Plist.h"
#include "tests/support/RecordingFrontPanel.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::test {

// An engine whose front panel a test can show and hide.
class PanelEngine : public QBDSP {
public:
    FrontPanelServices* panel = nullptr;
    FrontPanelServices* getMainlayer() override { return panel; }
};

// A fresh data root, an engine with its sample pool in it, and helpers that
// write audio files and look at the pool folder.
class SamplePoolTest : public ::testing::Test {
public:
    files::ScratchDataRoot root;  // first, so that the engine's pool lives inside it
    // Once the process-wide content is loaded, the bundle is an empty
    // folder: building the pool's catalogue then finds no factory loops to
    // add, so the pool holds exactly what a test put into it.
    struct EmptyBundle {
        explicit EmptyBundle(const std::filesystem::path& folder) {
            loadProcessWideContent();
            files::setResourceFolderForTesting(folder);
        }
        ~EmptyBundle() { files::resetResourceFolderForTesting(); }
    } emptyBundle{root.path() / "bundle"};
    std::unique_ptr<PanelEngine> engine = QBDSP::create<PanelEngine>();
    SampleCache& pool = *engine->sampleCache;
    RecordingFrontPanel panel;

    std::filesystem::path audioFile(const std::string& name) const {
        std::filesystem::create_directories(root.path() / "audio");
        return root.path() / "audio" / name;
    }

    // Integer frames use the full 32-bit range: a 16-bit value v is v << 16.
    std::filesystem::path writeAudio(const std::string& name, const audiofile::AudioFileFormat& format,
                                     std::span<const int32_t> interleaved) const {
        std::filesystem::path path = audioFile(name);
        auto writer = audiofile::AudioFileWriter::create(path, format);
        EXPECT_TRUE(writer && writer->write(interleaved) && writer->commit()) << path;
        return path;
    }

    std::filesystem::path writeMono16(const std::string& name, const std::vector<int16_t>& values,
                                      int rate = 44100) const {
        std::vector<int32_t> frames;
        for (int16_t v : values) frames.push_back(int32_t(uint32_t(uint16_t(v)) << 16));
        return writeAudio(name, {audiofile::AudioContainer::Wav, audiofile::SampleEncoding::Pcm16, 1, rate},
                          frames);
    }

    static plist::Dictionary readCatalogue() {
        auto value = plist::readFile(SampleCache::catalogueFile());
        return value && value->dictionary() ? *value->dictionary() : plist::Dictionary{};
    }

    static void writeCatalogue(const plist::Dictionary& catalogue) {
        ASSERT_TRUE(plist::writeFileAtomic(SampleCache::catalogueFile(), catalogue));
    }

    // File names in the pool folder, the catalogue included (its lock file,
    // which holds nothing, left out).
    static std::set<std::string> poolFiles() {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(SampleCache::poolFolder())) {
            if (entry.path().extension() != ".lock") names.insert(entry.path().filename().string());
        }
        return names;
    }

    // The 16-bit values as stored: little-endian bytes.
    static plist::Data bytesOf(const std::vector<int16_t>& values) {
        plist::Data bytes;
        for (int16_t v : values) {
            bytes.push_back(uint8_t(uint16_t(v) & 0xFF));
            bytes.push_back(uint8_t(uint16_t(v) >> 8));
        }
        return bytes;
    }

    // A well-formed plain sample dictionary: the frames, 8 zero frames, and
    // the digest of both followed by the name.
    static plist::Dictionary makeSample(const std::string& name, std::vector<int16_t> frames, int rate = 44100) {
        const auto length = int64_t(frames.size());
        frames.resize(frames.size() + 8, 0);
        plist::Data data = bytesOf(frames);
        crypto::Md4Digest digest = crypto::Md4().update(data).update(name).finish();
        return {{"name", name},
                {"data", data},
                {"hash", plist::Data(digest.begin(), digest.end())},
                {"rate", rate},
                {"length", length}};
    }

    static const plist::Data& hashOf(const plist::Dictionary& sample) { return *sample.at("hash").data(); }
};

}  // namespace tonvaro::test
