#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audiofile/AudioFileReader.h"
#include "platform/audiofile/AudioFileWriter.h"
#include "platform/audiofile/RiffChunk.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::audiofile {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// "RIFF", a size, "WAVE", then the chunks as given.
std::vector<uint8_t> riff(std::vector<std::vector<uint8_t>> chunks, std::optional<uint32_t> riffSize = {}) {
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    for (const auto& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F'};
    auto size = le32(riffSize.value_or(uint32_t(body.size())));
    bytes.insert(bytes.end(), size.begin(), size.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// A chunk with its header; odd sizes get the pad byte unless told otherwise.
std::vector<uint8_t> chunk(const char* id, std::string data, std::optional<uint32_t> size = {}, bool pad = true) {
    std::vector<uint8_t> bytes(id, id + 4);
    auto sizeBytes = le32(size.value_or(uint32_t(data.size())));
    bytes.insert(bytes.end(), sizeBytes.begin(), sizeBytes.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (pad && data.size() % 2) bytes.push_back(0);
    return bytes;
}

class AudioFileTest : public ::testing::Test {
protected:
    files::ScratchDataRoot root;
    fs::path path(const std::string& name) const { return root.path() / name; }
};

TEST_F(AudioFileTest, WrittenFilesReadBackWithTheirFormat) {
    struct Case {
        const char* name;
        AudioFileFormat format;
    };
    const Case cases[] = {
        {"a.wav", {AudioContainer::Wav, SampleEncoding::Pcm16, 2, 44100}},
        {"b.wav", {AudioContainer::Wav, SampleEncoding::Pcm24, 1, 48000}},
        {"c.wav", {AudioContainer::Wav, SampleEncoding::Float32, 2, 96000}},
        {"d.aiff", {AudioContainer::Aiff, SampleEncoding::Pcm16, 1, 22050}},
        {"e.flac", {AudioContainer::Flac, SampleEncoding::Pcm24, 2, 44100}},
    };
    const std::vector<float> frames = {0.5f, -0.5f, 0.25f, 0.0f, -1.0f, 0.75f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto writer = AudioFileWriter::create(path(c.name), c.format);
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->write(frames));
        ASSERT_TRUE(writer->commit());

        std::string error;
        auto reader = AudioFileReader::open(path(c.name), &error);
        ASSERT_TRUE(reader) << error;
        EXPECT_EQ(reader->info().channels, c.format.channels);
        EXPECT_EQ(reader->info().sampleRate, c.format.sampleRate);
        EXPECT_EQ(reader->info().frames, int64_t(frames.size()) / c.format.channels);
        std::vector<float> back(frames.size() + 4);
        auto got = reader->readFloat(back);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, frames.size() / size_t(c.format.channels));
        for (size_t i = 0; i < frames.size(); ++i) EXPECT_NEAR(back[i], frames[i], 1.0 / 32768) << i;
        EXPECT_EQ(reader->readFloat(back), 0u);
    }
}

TEST_F(AudioFileTest, WriterRefusesWhatItCannotWriteAndNeverLeavesHalfAFile) {
    std::string error;
    const AudioFileFormat floatFlac{AudioContainer::Flac, SampleEncoding::Float32, 1, 44100};
    EXPECT_FALSE(AudioFileWriter::create(path("x.flac"), floatFlac, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(AudioFileWriter::create(path("x.wav"), {AudioContainer::Wav, SampleEncoding::Pcm16, 0, 44100}));
    EXPECT_FALSE(AudioFileWriter::create(root.path() / "no-such-folder" / "x.wav", {}, &error));

    writeBytes(path("old.wav"), {'o', 'l', 'd'});
    {
        auto writer = AudioFileWriter::create(path("old.wav"), {AudioContainer::Wav, SampleEncoding::Pcm16, 2, 44100});
        ASSERT_TRUE(writer);
        const float oneAndAHalfFrames[] = {0.1f, 0.2f, 0.3f};
        EXPECT_FALSE(writer->write(std::span<const float>(oneAndAHalfFrames), &error));
        EXPECT_TRUE(writer->write(std::span<const float>(oneAndAHalfFrames, 2)));
    }  // dropped without commit
    EXPECT_EQ(readBytes(path("old.wav")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), fs::directory_iterator()), 1);

    const std::vector<float> clipped = {1.5f, -2.0f};
    ASSERT_TRUE(writeWav(path("old.wav"), clipped, 1, 8000, SampleEncoding::Pcm16));
    auto reader = AudioFileReader::open(path("old.wav"));
    ASSERT_TRUE(reader);
    int16_t mono[2];
    EXPECT_EQ(reader->readMono16(mono), 2u);
    EXPECT_EQ(mono[0], 32767);  // clipped, not wrapped round
    EXPECT_EQ(mono[1], -32768);
}

TEST_F(AudioFileTest, HostileOrTruncatedFilesGiveAnErrorOrWhatTheyHold) {
    ASSERT_TRUE(writeWav(path("good.wav"), std::vector<float>(1000, 0.25f), 2, 44100, SampleEncoding::Pcm16));
    const std::vector<uint8_t> good = readBytes(path("good.wav"));
    ASSERT_EQ(std::string(good.begin() + 36, good.begin() + 40), "data");  // the plain 44-byte header
    auto patched = [&](size_t offset, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> copy = good;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + long(offset));
        return copy;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"cut in the format", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"cut in the data", std::vector<uint8_t>(good.begin(), good.begin() + 1001)},
        {"data size beyond the file", patched(40, le32(0x7FFFFFF0))},
        {"60000 channels", patched(22, {0x60, 0xEA})},
        {"no channels", patched(22, {0, 0})},
        {"rate 0", patched(24, le32(0))},
        {"absurd block align", patched(32, {0xFF, 0xFF})},
        {"riff size 0", patched(4, le32(0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path("hostile.wav"), c.bytes);
        std::string error;
        auto reader = AudioFileReader::open(path("hostile.wav"), &error);
        if (!reader) {
            EXPECT_NE(error.find("hostile.wav"), std::string::npos) << error;
            continue;
        }
        // Opened: every frame read must come from the file.
        std::vector<int16_t> mono(4096);
        size_t total = 0;
        while (auto got = reader->readMono16(mono)) {
            if (*got == 0) break;
            total += *got;
        }
        EXPECT_LE(total * 2 * size_t(reader->info().channels), c.bytes.size());
    }
    EXPECT_FALSE(AudioFileReader::open(path("missing.wav")));
    EXPECT_FALSE(AudioFileReader::open(root.path()));  // a folder
}

TEST_F(AudioFileTest, NamedChunksAreFoundInsideTheirBounds) {
    const auto clm = chunk("clm ", "<!>2048 wavetable");  // odd size: padded
    const auto data = chunk("data", std::string(8, 'd'));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::optional<std::string> clmData;  // nullopt: an error
    };
    const Case cases[] = {
        {"after the format", riff({chunk("fmt ", std::string(16, 'f')), clm, data}), "<!>2048 wavetable"},
        {"after an odd chunk", riff({chunk("junk", "abc"), clm}), "<!>2048 wavetable"},
        {"missing", riff({data}), std::nullopt},
        {"beyond the riff size", riff({data, clm}, 4 + uint32_t(data.size())), std::nullopt},
        {"riff size past the end", riff({data, clm}, 0xFFFFFFF0), "<!>2048 wavetable"},
        {"truncated", riff({chunk("clm ", "abcd", 100)}), std::nullopt},
        {"chunk size wraps the offset", riff({chunk("junk", "", 0xFFFFFFFF), clm}), std::nullopt},
        {"not riff", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, std::nullopt},
        {"too short", {'R', 'I', 'F', 'F'}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto inMemory = findRiffChunk(c.bytes, "clm ", &error);
        writeBytes(path("chunks.wav"), c.bytes);
        auto fromFile = readRiffChunk(path("chunks.wav"), "clm ");
        if (!c.clmData) {
            EXPECT_FALSE(inMemory);
            EXPECT_FALSE(error.empty());
            EXPECT_FALSE(fromFile);
            continue;
        }
        ASSERT_TRUE(inMemory) << error;
        ASSERT_TRUE(fromFile);
        EXPECT_EQ(std::string(inMemory->begin(), inMemory->end()), *c.clmData);
        EXPECT_EQ(std::string(fromFile->begin(), fromFile->end()), *c.clmData);
    }
    EXPECT_FALSE(readRiffChunk(path("missing.wav"), "clm "));
}

}  // namespace
}  // namespace tonvaro::audiofile
