#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/render/QBATM.h"
#include "engine/store/ChangeNotices.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/SampleCache.h"
#include "engine/store/TAVFile.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/audiofile/AudioFileWriter.h"
#include "platform/crypto/Base64.h"
#include "platform/plist/Plist.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::test {

// A fresh data root with a pattern store filled from its (empty) user
// folder as at start-up, the build's bundle resources (the generated initial
// pattern among them), this process as the multi-output plug-in, and an
// engine whose sounding bank holds user pattern 0 (the initial pattern).
class PatternEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousStore_ = QBPatterns;
        ChangeNotices::setThisExecutable(Executable::MultiOutputPlugin);
        TAVFile::purgeOptions();
        engine = freshEngine();
    }
    void TearDown() override {
        engine.reset();
        TAVFile::purgeOptions();
        otherDevice_.reset();
        QBPatterns = previousStore_;
    }

    // Leaves this device: a new data root (user patterns, sample pool,
    // options) stands for another device. The engine goes, unless it is
    // kept to be compared with (it then does no more file work).
    void moveToAnotherDevice(bool keepEngine = false) {
        if (!keepEngine) engine.reset();
        TAVFile::purgeOptions();
        otherDevice_ = std::make_unique<files::ScratchDataRoot>();
    }

    // A new process as far as patterns go: a store read from the files, and
    // an engine that has loaded user pattern 0.
    std::unique_ptr<QBDSP> freshEngine() {
        stores_.push_back(std::make_unique<TAVPresetManager>());
        QBPatterns = stores_.back().get();
        QBDSP::loadUserPatterns();
        auto fresh = QBDSP::create();
        loadAndSwitch(*fresh, 0);
        return fresh;
    }

    // Loads a pattern into the background bank and switches it in as the
    // render thread would, with the queued parameter changes carried out.
    static void loadAndSwitch(QBDSP& e, int32_t code) {
        e.loadDuduvaPattern(code);
        switchIn(e);
    }
    static void switchIn(QBDSP& e) {
        e.switchPattern();
        e.applyLoadedPatternSettings();
        waitForRenderCycle(e);
    }

    std::filesystem::path productFolder() const { return root.path() / "group" / "Tonvaro"; }
    std::filesystem::path patternFile(int n) const { return *PatternFiles::userPatternPath(n); }
    static plist::Dictionary stored(int32_t code) { return QBPatterns->exportPreset(code); }
    static plist::Dictionary initialPattern() { return PatternFiles::initialPattern().value_or(plist::Dictionary{}); }

    // A mono 16-bit WAV file in the data root.
    std::filesystem::path writeWav(const std::string& name, const std::vector<int16_t>& values,
                                   int rate = 44100) const {
        std::filesystem::create_directories(root.path() / "audio");
        std::filesystem::path path = root.path() / "audio" / name;
        std::vector<int32_t> frames;
        for (int16_t v : values) frames.push_back(int32_t(uint32_t(uint16_t(v)) << 16));
        auto writer = audiofile::AudioFileWriter::create(
            path, {audiofile::AudioContainer::Wav, audiofile::SampleEncoding::Pcm16, 1, rate});
        EXPECT_TRUE(writer && writer->write(frames) && writer->commit()) << path;
        return path;
    }
    // Gives part p of `e` a sample read from a new WAV file.
    one_cached_sample* giveSample(QBDSP& e, int p, const std::string& name, std::vector<int16_t> values = {1, 2, 3}) {
        std::string error;
        EXPECT_TRUE(e.importSample(p, writeWav(name, values).string(), "/user/" + name, &error)) << error;
        waitForRenderCycle(e);
        return e.partRecord(p).sample;
    }

    static plist::Dictionary catalogue() {
        auto value = plist::readFile(SampleCache::catalogueFile());
        return value && value->dictionary() ? *value->dictionary() : plist::Dictionary{};
    }
    static int64_t references(const one_cached_sample* sample) {
        plist::Dictionary entries = catalogue();
        auto it = entries.find(crypto::base64Encode(sample->hash));
        const plist::Value* ref = it == entries.end() ? nullptr : it->second.find("ref");
        return ref && ref->integer() ? *ref->integer() : -1;
    }
    plist::Value syncPatterns() const {
        auto options = plist::readFile(productFolder() / "Options.plist");
        const plist::Value* sync = options ? options->find("SyncPatterns") : nullptr;
        return sync ? *sync : plist::Value{};
    }

    files::ScratchDataRoot root;  // first: everything below lives in it
    std::unique_ptr<QBDSP> engine;

private:
    TAVPresetManager* previousStore_ = nullptr;
    std::unique_ptr<files::ScratchDataRoot> otherDevice_;
    std::vector<std::unique_ptr<TAVPresetManager>> stores_;
};

// Sets an automation step of a part (or, with part -1, of the pattern).
inline void automate(QBDSP& e, int part, int32_t code, int step, float value) {
    QBATM& automator = part < 0 ? *e.Automator : *e.partRecord(part).automator;
    uint16_t steps[QBATM::kPatternSteps] = {};
    if (auto existing = automator.getAutomationForParam(code); !existing.empty())
        std::copy(existing.begin(), existing.begin() + QBATM::kPatternSteps, steps);
    steps[step] = QBATM::encodeStep(value);
    automator.loadTrack(code, steps);
}

// Switches a step on with one note a step long.
inline void setNote(QBDSP& e, int part, int step, int note, int velocity = 100) {
    one_note& s = e.partRecord(part).notes[step];
    s.on = true;
    s.midinote[0] = int8_t(note);
    s.vel = velocity;
    s.len = 1.0;
}

}  // namespace tonvaro::test
