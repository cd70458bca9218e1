/*
 * Checks the command-line renderer from outside: exit codes, messages, and the length, channels,
 * level and bytes of the audio it writes. A fixture supplies a scratch directory, a runner that
 * captures both output streams in files there, and a writer that uses the engine in this process
 * to make a pattern for the tool to load. Tests build an argument list, run it, then look at the
 * captured text and at the WAV file, or at its absence. Exit code 2 stands for bad arguments, 1
 * for a pattern that cannot be rendered. The last test needs no process and checks how pattern
 * names are parsed.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/store/PatternFiles.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/files/Resources.h"
#include "platform/audiofile/AudioFileReader.h"
#include "platform/plist/Writer.h"
#include "platform/files/ScratchDataRoot.h"
#include "tools/tonvaro-render/OfflineRenderer.h"
#include "engine/store/PatternReference.h"

// The offline renderer end to end: the built tonvaro-render run as a
// subprocess, its WAV files read back.
namespace tonvaro {
namespace {

namespace fs = std::filesystem;

constexpr double kPatternTempo = 100;
constexpr int kPatternBeatGrid = 1;   // eighth notes, two beats to the bar
constexpr int kPatternBeatsPerBar = 2;
// savePattern fills this slot and exportPreset reads it back, so both calls must name the same
// one.
constexpr int32_t kScratchSlot = -2;

// exitCode stays -1 unless the command ended by a normal exit, which keeps a killed command apart
// from the codes 0, 1 and 2 that the tests expect.
struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};

// Binary mode keeps the bytes as they are, which the comparison of two WAV files relies on. A file
// that cannot be opened reads as an empty string.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes one shell word of any text. Nothing is special to the shell inside single quotes except
// the quote itself, so that one is written by closing the quotes, adding an escaped quote and
// opening them again: it's becomes 'it'\''s'.
std::string quoted(const std::string& word) {
    std::string result = "'";
    for (char c : word) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

struct WavFile {
    int64_t frames = 0;
    int sampleRate = 0;
    int channels = 0;
    float peak = 0;
};

// Reads the whole file to find the largest absolute sample over all channels. A file that does not
// open fails the test and gives a zeroed WavFile; ASSERT macros need a void function, hence EXPECT
// and the early return.
WavFile readBack(const fs::path& path) {
    std::string error;
    auto reader = audiofile::AudioFileReader::open(path, &error);
    EXPECT_TRUE(reader) << error;
    if (!reader) return {};
    WavFile wav{reader->info().frames, reader->info().sampleRate, reader->info().channels, 0};
    // Room for 4096 frames. The reader counts in frames, so the sample loop below multiplies by
    // the channel count.
    std::vector<float> buffer(4096 * size_t(wav.channels));
    while (auto n = reader->readFloat(buffer)) {
        if (*n == 0) break;
        for (size_t i = 0; i < *n * size_t(wav.channels); ++i) wav.peak = std::max(wav.peak, std::abs(buffer[i]));
    }
    return wav;
}

class RenderToolTest : public ::testing::Test {
protected:
    // Runs the tool through the shell with each argument quoted, so that spaces or an empty word
    // reach it unchanged. The redirections stay outside the quotes, or the shell would pass them
    // on as arguments. Both capture files are overwritten by the next run, so their text is copied
    // into the result at once.
    ToolRun run(const std::vector<std::string>& arguments) const {
        std::string command = quoted(TONVARO_RENDER_TOOL);
        for (const auto& argument : arguments) command += " " + quoted(argument);
        const fs::path out = root.path() / "tool.out", err = root.path() / "tool.err";
        command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(out), readText(err)};
    }

    // A pattern of four sounding parts with random velocities, at 100 BPM in
    // two-beat bars, written by the engine's own saver.
    fs::path writeTestPattern() const {
        OfflineRenderer renderer({});
        std::string error;
        EXPECT_TRUE(renderer.loadStoredPattern(0, &error)) << error;  // the initial pattern
        QBDSP& e = renderer.engine();
        for (int part = 0; part < 4; ++part) {
            // Part p takes steps p, p+4, p+8 and p+12, so the four parts together put exactly one
            // note on each of the 16 steps. Part 1 plays note 53 on steps 1, 5, 9 and 13.
            for (int step = part; step < 16; step += 4) {
                one_note& note = e.partRecord(part).notes[step];
                note.on = true;
                note.midinote[0] = int8_t(48 + 5 * part);
                note.vel = 100;
                note.len = 1.0;
            }
            e.setParameter(partParamAddress(part, 43), 0.8f, 0);  // "Random Vel"
        }
        e.setParameter(1038, float(kPatternTempo), 0);
        e.setParameter(1036, float(kPatternBeatGrid), 0);
        // Saving must come after the edits above and before the export below, which takes its data
        // from the stored slot and not from the engine.
        EXPECT_TRUE(e.savePattern(kScratchSlot));
        const fs::path path = root.path() / "pattern.plist";
        EXPECT_TRUE(plist::writeFileAtomic(path, plist::Value(QBPatterns->exportPreset(kScratchSlot)), &error))
            << error;
        return path;
    }

    fs::path output(const std::string& name) const { return root.path() / name; }

    files::ScratchDataRoot root;
};

TEST_F(RenderToolTest, RendersTheExpectedLengthAtEveryRateAndBlockSize) {
    const fs::path pattern = writeTestPattern();
    struct Case {
        std::vector<std::string> options;
        int rate;
        double seconds;
    };
    // 3 bars * 2 beats * 60 / 100 BPM = 3.6 seconds, or 158760 frames at 44100 Hz and 172800 at
    // 48000 Hz. The constants are the ones written into the pattern, so the expected length
    // follows if they change.
    const double threeBars = 3 * kPatternBeatsPerBar * 60.0 / kPatternTempo;
    const Case cases[] = {
        {{"--rate", "44100", "--bars", "3"}, 44100, threeBars},
        {{"--rate", "96000", "--bars", "3"}, 96000, threeBars},
        {{"--block", "64", "--bars", "3"}, 48000, threeBars},
        {{"--block", "4096", "--bars", "3", "--format", "32f"}, 48000, threeBars},
        {{"--seconds", "1.5", "--format", "16"}, 48000, 1.5},
    };
    // Cases without --rate expect 48000 Hz, which pins the default rate. All cases write the same
    // out.wav, and the exit code is asserted before it is read, so a failed run is not judged by
    // the file of the case before.
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {pattern.string(), output("out.wav").string()});
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ToolRun result = run(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.out.find("real time"), std::string::npos) << result.out;
        const WavFile wav = readBack(output("out.wav"));
        EXPECT_EQ(wav.sampleRate, c.rate);
        EXPECT_EQ(wav.channels, 2);
        // Rounding absorbs the floating-point error in seconds times rate; the frame count itself
        // must match exactly.
        EXPECT_EQ(wav.frames, std::llround(c.seconds * c.rate));
        EXPECT_GT(wav.peak, 0.01f) << "the pattern's notes sound";
        // The bound also matters for the 32f case, since float samples could hold values above
        // full scale.
        EXPECT_LE(wav.peak, 1.0f);
    }
}

TEST_F(RenderToolTest, TheInitialPatternRendersFourBarsAtItsTempoByDefault) {
    const auto initial = files::resourcePath("Init", "plist");
    ASSERT_TRUE(initial);
    const ToolRun result = run({initial->string(), output("init.wav").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const WavFile wav = readBack(output("init.wav"));
    EXPECT_EQ(wav.sampleRate, 48000);
    // Four bars of four beats at 120 BPM last 8 seconds, which makes 384000 frames.
    EXPECT_EQ(wav.frames, 4 * 4 * 60 * 48000 / 120);
}

// The pattern has random velocities, so equal files show that the randomness repeats from one
// process to the next.
TEST_F(RenderToolTest, TwoRendersOfAPatternAreByteIdentical) {
    const fs::path pattern = writeTestPattern();
    for (const char* name : {"first.wav", "second.wav"}) {
        const ToolRun result = run({"--bars", "2", pattern.string(), output(name).string()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    // Two silent files would also be identical, so the sound is checked first.
    EXPECT_GT(readBack(output("first.wav")).peak, 0.01f);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both binary files.
    EXPECT_TRUE(readText(output("first.wav")) == readText(output("second.wav")));
}

TEST_F(RenderToolTest, InvalidArgumentsExitWithUsage) {
    const std::string out = output("out.wav").string();
    // U00 is an empty slot, which alone would give exit code 1. Expecting 2 therefore shows that
    // the arguments are judged before the pattern is looked up.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"U00"},
        {"U00", out, "extra"},
        {"--rate", "0", "U00", out},
        {"--rate", "44.1k", "U00", out},
        {"--block", "0", "U00", out},
        {"--block", "5000", "U00", out},
        {"--bars", "0", "U00", out},
        {"--seconds", "-1", "U00", out},
        {"--seconds", "nan", "U00", out},
        {"--bars", "2", "--seconds", "1", "U00", out},
        {"--format", "8", "U00", out},
        {"--bus", "8", "U00", out},
        {"--loud", "U00", out},
        {"U00", out, "--rate"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("usage: tonvaro-render"), std::string::npos) << result.err;
    }
    EXPECT_FALSE(fs::exists(out));
}

// A user slot nothing was saved in is named as such rather than rendered as silence.
TEST_F(RenderToolTest, AnEmptyUserSlotExitsWithAMessage) {
    // Slot 7 is the counterpart: its success shows that the tool sees user patterns written by
    // this process, so the refusal of U00 is due to the slot being empty.
    ASSERT_TRUE(PatternFiles::writeUserPattern(7, {{"XNAM", "saved"}}));
    const ToolRun saved = run({"--bars", "1", "U07", output("saved.wav").string()});
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    const ToolRun result = run({"U00", output("out.wav").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("empty user pattern U00"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(output("out.wav")));
}

// A pattern that cannot be rendered is refused with the reason.
TEST_F(RenderToolTest, APatternRefusedExitsWithTheReason) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tool runs.
    std::ofstream(output("garbage.plist"), std::ios::binary) << "<?xml version=\"1.0\"?><plist><dict><key>";
    std::string error;
    ASSERT_TRUE(plist::writeFileAtomic(output("array.plist"), plist::Value(plist::Array{}), &error)) << error;
    // Refused for its size before a byte is read, so a sparse file will do.
    std::ofstream(output("huge.plist"), std::ios::binary).put('<');
    // 65 MB, just over the 64 MB limit named in the expected message.
    fs::resize_file(output("huge.plist"), 65u << 20);
    const std::string missing = (root.path() / "missing.plist").string();
    struct Case {
        std::string pattern, reason;
    };
    // The last binary list's key holds U+0000, which once aborted the tool.
    const std::vector<Case> cases = {
        {"U256", "no pattern file U256"},
        {"E01", "no pattern file E01"},
        {"D99", "D99 is not in the pattern store"},
        {missing, "no pattern file " + missing},
        {output("garbage.plist").string(), output("garbage.plist").string() + ": "},
        {output("array.plist").string(), output("array.plist").string() + " holds no pattern dictionary"},
        {output("huge.plist").string(), output("huge.plist").string() + ": larger than 64 MB"},
        {TONVARO_TEST_FIXTURES "/plist/nul-key.bplist", TONVARO_TEST_FIXTURES "/plist/nul-key.bplist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const ToolRun result = run({c.pattern, output("out.wav").string()});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("tonvaro-render: " + c.reason), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("unknown pattern"), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(output("out.wav")));
    }
}

TEST(PatternReference, NamesFactoryAndUserCodesAndElsePaths) {
    struct Case {
        const char* text;
        int32_t code;  // -1: read as a path
    };
    // The codes as the screen shows them: the index from 0, two digits at least.
    const Case cases[] = {{"A00", 4096},  {"A01", 4097},  {"D99", 4 * 4096 + 99}, {"U00", 0},   {"U07", 7},
                          {"U100", 100},  {"U255", 255},  {"U007", -1},           {"U000", -1}, {"A1", -1},
                          {"A100", -1},   {"a01", -1},    {"U256", -1},           {"U5", -1},   {"E01", -1},
                          {"U-01", -1},   {"A001", -1}};
    // Factory codes are 4096 times the bank (A is 1, D is 4) plus the index, so D99 is 16483; user
    // codes are the bare index. std::get throws when the target holds the other alternative, which
    // fails the test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PatternReference reference = PatternReference::parse(c.text);
        if (c.code < 0) {
            EXPECT_EQ(std::get<fs::path>(reference.target), fs::path(c.text));
        } else {
            EXPECT_EQ(std::get<int32_t>(reference.target), c.code);
            // The name must survive the round trip, so each code has one spelling: 7 is written
            // U07, and U007 is left to be a path.
            EXPECT_EQ(PatternReference::codeName(c.code), c.text);
        }
    }
}

}  // namespace
}  // namespace tonvaro
