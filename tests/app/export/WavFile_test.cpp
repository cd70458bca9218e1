/*
 * Checks the WAV writer by reading its files back as raw bytes and picking fields out at fixed
 * offsets. The little-endian helpers decode header and samples independently of the writer. One
 * test also opens the file with the app's audio reader, to show that others can read it. Refused
 * writes and appends are followed by a look at the disk, since they must not create or change a
 * file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "app/export/WavFile.h"
#include "platform/audiofile/AudioFileReader.h"
#include "platform/files/ScratchDataRoot.h"

// The render's WAV writer: its 46-byte header, the sample conversion and
// appends that only ever extend a file of the same format.
namespace tonvaro {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    // Goes from the highest byte down: 40 C4 0A 00 gives 0x0AC440, or 705600. The uint8_t cast
    // keeps bytes from 0x80 up from being sign-extended.
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + size_t(i)]);
    return v;
}
uint16_t le16(const std::string& bytes, size_t at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); }
int32_t le24(const std::string& bytes, size_t at) {
    const uint32_t v = uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16;
    // Moves the sign bit of the 24-bit value to the top and shifts back to extend it: bytes 01 00
    // 80 give -8388607.
    return int32_t(v << 8) >> 8;
}

class WavFileTest : public ::testing::Test {
protected:
    fs::path file(const char* name) const { return root.path() / name; }
    files::ScratchDataRoot root;
};

TEST_F(WavFileTest, TwoBarsAt120BpmMake176400FramesWithTheHeaderAsLaidOut) {
    // Two bars at 120 BPM last 4 seconds, so 176400 frames at 44100 Hz, with two interleaved
    // samples each.
    const std::vector<float> samples(176'400 * 2, 0.25f);
    std::string error;
    ASSERT_TRUE(wavfile::write(file("a.wav"), samples, 176'400, wavfile::kPcm16, 44100, &error)) << error;
    const std::string bytes = bytesOf(file("a.wav"));
    // Four bytes per frame after the header. It has to be an ASSERT, as the checks below index
    // into these bytes.
    ASSERT_EQ(bytes.size(), 46u + 705'600u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 705646 - 8.
    EXPECT_EQ(le32(bytes, 4), 705'638u);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    // An 18-byte format chunk starting at offset 20 puts the "data" mark at 38.
    EXPECT_EQ(le32(bytes, 16), 18u);
    EXPECT_EQ(le16(bytes, 20), 1);      // integer PCM
    EXPECT_EQ(le16(bytes, 22), 2);      // stereo
    EXPECT_EQ(le32(bytes, 24), 44100u);
    EXPECT_EQ(le32(bytes, 28), 44100u * 4);
    EXPECT_EQ(le16(bytes, 32), 4);
    EXPECT_EQ(le16(bytes, 34), 16);
    EXPECT_EQ(le16(bytes, 36), 0);
    EXPECT_EQ(bytes.substr(38, 4), "data");
    EXPECT_EQ(le32(bytes, 42), 705'600u);

    auto reader = audiofile::AudioFileReader::open(file("a.wav"), &error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->info().frames, 176'400);
    EXPECT_EQ(reader->info().channels, 2);
    EXPECT_EQ(reader->info().sampleRate, 44100);
}

TEST_F(WavFileTest, SamplesAreScaledLimitedAndTruncatedTowardZero) {
    const std::vector<float> samples = {1.5f, -2.0f, 0.5f, -0.5f, 1e-6f, std::numeric_limits<float>::quiet_NaN()};
    struct Case {
        int format;
        int bytes;
        std::vector<int32_t> expected;  // integers as stored
    };
    // Samples are limited to -1..1, multiplied by 32767 or 8388607 and cut toward zero: 0.5 gives
    // 16383.5, stored as 16383. The scale is the same on both sides, so -2.0 becomes -32767 and
    // not -32768. In 24 bits 1e-6 gives 8.39, stored as 8; NaN becomes 0.
    const Case cases[] = {
        {wavfile::kPcm16 | wavfile::kMono, 2, {32767, -32767, 16383, -16383, 0, 0}},
        {wavfile::kPcm24 | wavfile::kMono, 3, {8388607, -8388607, 4194303, -4194303, 8, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(wavfile::write(file("c.wav"), samples, 6, c.format, 48000));
        const std::string bytes = bytesOf(file("c.wav"));
        // Both formats write the same file, so the size also shows that write replaces what was
        // there.
        ASSERT_EQ(bytes.size(), 46u + 6u * size_t(c.bytes)) << c.format;
        for (size_t i = 0; i < 6; ++i) {
            const size_t at = 46 + i * size_t(c.bytes);
            const int32_t stored = c.bytes == 2 ? int16_t(le16(bytes, at)) : le24(bytes, at);
            EXPECT_EQ(stored, c.expected[i]) << "format " << c.format << " sample " << i;
        }
    }
    // Without the mono flag the six samples are three stereo frames.
    ASSERT_TRUE(wavfile::write(file("f.wav"), samples, 3, wavfile::kFloat32, 48000));
    const std::string bytes = bytesOf(file("f.wav"));
    EXPECT_EQ(le16(bytes, 20), 3) << "IEEE float";
    float first;
    // Copied out because offset 46 is not aligned for a float.
    std::memcpy(&first, bytes.data() + 46, 4);
    EXPECT_EQ(first, 1.5f) << "floats are written unchanged";
}

TEST_F(WavFileTest, AppendsExtendTheSameFormatAndLeaveAnyOtherFileUnchanged) {
    // 200 floats are 100 stereo frames, enough for each append below.
    const std::vector<float> samples(200, 0.1f);
    ASSERT_TRUE(wavfile::append(file("s.wav"), samples, 100, wavfile::kPcm16, 44100)) << "creates the file";
    ASSERT_TRUE(wavfile::append(file("s.wav"), samples, 50, wavfile::kPcm16, 44100));
    std::string bytes = bytesOf(file("s.wav"));
    EXPECT_EQ(bytes.size(), 46u + 150u * 4);
    // Both sizes in the header grow with the append: 150 frames of 4 bytes are 600, and the RIFF
    // size is 646 - 8 = 638.
    EXPECT_EQ(le32(bytes, 42), 600u);
    EXPECT_EQ(le32(bytes, 4), 638u);

    std::string error;
    // The mono variant differs from the file only in its channel count, and that is enough to be
    // refused.
    for (int other : {wavfile::kPcm24, wavfile::kFloat32, wavfile::kPcm16 | wavfile::kMono, 3, 7}) {
        EXPECT_FALSE(wavfile::append(file("s.wav"), samples, 10, other, 44100, &error)) << other;
        EXPECT_EQ(bytesOf(file("s.wav")), bytes) << other;
    }
    // Longer than the 46-byte header, so the file is turned down for its content and not for its
    // length.
    std::ofstream(file("text.wav"), std::ios::binary) << "not a wave file at all, but long enough for a header.";
    const std::string text = bytesOf(file("text.wav"));
    EXPECT_FALSE(wavfile::append(file("text.wav"), samples, 10, wavfile::kPcm16, 44100));
    EXPECT_EQ(bytesOf(file("text.wav")), text);
}

TEST_F(WavFileTest, UnknownFormatsAndFilesPast4GiBAreRefusedWithoutWriting) {
    const std::vector<float> samples(8, 0.0f);
    std::string error;
    for (int format : {3, 4, 5, 6, 7, 3 | wavfile::kMono})
        EXPECT_FALSE(wavfile::write(file("x.wav"), samples, 4, format, 44100)) << format;
    // 16-bit stereo: 4 bytes per frame, so this many frames pass 4 GiB.
    EXPECT_FALSE(wavfile::write(file("x.wav"), samples, int64_t(1) << 30, wavfile::kPcm16, 44100, &error));
    EXPECT_NE(error.find("4 GiB"), std::string::npos) << error;
    // One check for all the refused writes above, which share this name.
    EXPECT_FALSE(fs::exists(file("x.wav")));
}

}  // namespace
}  // namespace tonvaro
