/*
 * Checks the generated factory banks and part presets, then the parser of their text sources. The
 * FactoryBanks fixture imports the four generated banks into its own store and points the global
 * QBPatterns at it, so the engine loads from and saves to that store. Its tests compare the banks
 * with their sources and send every pattern through a load and a save. The parser tests need no
 * fixture: they feed short texts to readPatternBank and check either the parsed steps or the line
 * number of the error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/QBDSP.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/store/PartPresetLists.h"
#include "engine/store/PatternFiles.h"
#include "engine/store/TAVPresetManager.h"
#include "platform/files/ScratchDataRoot.h"
#include "tools/factorycontent/SourceError.h"
#include "tools/factorycontent/SourceReader.h"

// The factory banks and part presets the build generated into its resource
// folder, and the reader of their text sources.
namespace tonvaro {
namespace {

using namespace factorycontent;

constexpr int32_t kBanks = 4;
// A pattern's code is its bank times this step plus its index: pattern 3 of bank 2 is 2 * 4096 + 3
// = 8195.
constexpr int32_t kBankCodeStep = 4096;
// Negative, so it cannot coincide with a factory code; those start at 4096.
constexpr int32_t kResaveSlot = -7;

// Banks count from 1, so bank 1 reads PatternsA.txt and bank 4 PatternsD.txt.
std::size_t sourcePatternCount(int32_t bank) {
    const std::filesystem::path path =
        std::filesystem::path(TONVARO_FACTORY_SOURCE_DIR) / (std::string("Patterns") + char('A' + bank - 1) + ".txt");
    std::ifstream in(path);
    return readPatternBank(in, path.string()).size();
}

class FactoryBanks : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the assertions below can fail: TearDown runs even after a fatal failure
        // here and must have the right pointer to put back.
        previousStore_ = QBPatterns;
        QBPatterns = &store_;
        for (int32_t bank = 1; bank <= kBanks; ++bank) {
            std::optional<plist::Array> patterns = PatternFiles::factoryBank(bank);
            ASSERT_TRUE(patterns) << "bank " << bank << " was not generated";
            banks_[bank - 1] = *patterns;
            store_.importBank(bank, *patterns);
        }
    }
    // QBPatterns points at a member of the fixture, so it has to be restored before the fixture is
    // destroyed.
    void TearDown() override { QBPatterns = previousStore_; }

    // Declared before store_, so the scratch root exists when the store is constructed and is
    // removed only after the store is gone.
    files::ScratchDataRoot root_;
    TAVPresetManager store_;
    TAVPresetManager* previousStore_ = nullptr;
    // The banks exactly as read, at index bank - 1; the round trip compares against these and not
    // against the store's copy.
    plist::Array banks_[kBanks];
};

TEST_F(FactoryBanks, ImportWithEveryPatternOfTheirSources) {
    for (int32_t bank = 1; bank <= kBanks; ++bank) {
        // Without this, an empty bank and an empty source would agree at zero and pass.
        EXPECT_GT(store_.patternCount(bank), 0) << "bank " << bank;
        EXPECT_EQ(std::size_t(store_.patternCount(bank)), sourcePatternCount(bank)) << "bank " << bank;
    }
}

// Loading a factory pattern and saving it again must give it back entry for
// entry: nothing the saver writes may drift through the loader. The data
// root is new, so wavetable parts come back through the bundle's tables.
TEST_F(FactoryBanks, SurviveLoadingAndSavingUnchanged) {
    auto engine = QBDSP::create();
    bool wavetablePartSeen = false;
    for (int32_t bank = 1; bank <= kBanks; ++bank) {
        for (int32_t n = 0; n < store_.patternCount(bank); ++n) {
            const int32_t code = bank * kBankCodeStep + n;
            // The save below has to capture the pattern just loaded, so the switch, its settings
            // and a render cycle all come first.
            engine->loadDuduvaPattern(code);
            engine->switchPattern();
            engine->applyLoadedPatternSettings();
            waitForRenderCycle(*engine);
            // Every pattern is saved to the same slot, so a failed save must end the test; going
            // on could compare the previous pattern's data.
            ASSERT_TRUE(engine->savePattern(kResaveSlot));
            const plist::Dictionary resaved = store_.exportPreset(kResaveSlot);
            const plist::Dictionary& original = *banks_[bank - 1][std::size_t(n)].dictionary();
            for (const auto& [key, value] : original) {
                // Notes that the round trip met at least one built-in wavetable part; without one,
                // that path would go untested and the test would still pass.
                if (key.ends_with("sfo") && value.string() && value.string()->starts_with("/tVwT/"))
                    wavetablePartSeen = true;
                auto again = resaved.find(key);
                ASSERT_NE(again, resaved.end()) << QBDSP::getPresetName(code) << " loses " << key;
                EXPECT_EQ(again->second, value) << QBDSP::getPresetName(code) << " changes " << key;
            }
            // The loop proves that no original entry is lost or changed; equal sizes then rule out
            // added ones.
            EXPECT_EQ(resaved.size(), original.size()) << QBDSP::getPresetName(code);
        }
    }
    EXPECT_TRUE(wavetablePartSeen) << "no factory pattern has a built-in wavetable part";
}

TEST(FactoryPartPresets, FillFourNamedListsOfSounds) {
    std::optional<plist::Value> lists = PartPresetLists::readFactoryPresets();
    ASSERT_TRUE(lists);
    for (const char* letter : {"A", "B", "C", "D"}) {
        const plist::Value* list = lists->find(letter);
        ASSERT_TRUE(list && list->array() && !list->array()->empty()) << "list " << letter;
        for (const plist::Value& preset : *list->array()) {
            // Fatal, because the messages of the next two checks dereference the name.
            ASSERT_TRUE(preset.find("NAME") && preset.find("NAME")->string());
            EXPECT_TRUE(preset.find("TYP")) << *preset.find("NAME")->string();
            EXPECT_FALSE(preset.find("LVL")) << *preset.find("NAME")->string() << " keeps the part level";
        }
    }
}

// Returns the line the parser blames, or -1 when it accepts the text, and checks that the message
// itself carries the file name and that same line. Exceptions of other types pass through to the
// test.
int failingLine(const std::string& source) {
    std::istringstream in(source);
    try {
        readPatternBank(in, "Bank.txt");
    } catch (const SourceError& error) {
        EXPECT_NE(std::string(error.what()).find("Bank.txt:" + std::to_string(error.line()) + ": "),
                  std::string::npos);
        return error.line();
    }
    return -1;
}

TEST(FactorySourceReader, RejectsMistakesWithTheirLine) {
    const std::string start = "pattern \"P\" bpm 120\npart 1 type kick:1\n";
    EXPECT_EQ(failingLine(start + "  steps x..q\n"), 3);                    // not a step
    EXPECT_EQ(failingLine(start + "  steps " + std::string(17, 'x') + "\n"), 3);  // longer than the pattern
    EXPECT_EQ(failingLine(start + "part 1 cutoff 1.5\n"), 3);               // out of range
    EXPECT_EQ(failingLine(start + "part 17 type kick:1\n"), 3);
    EXPECT_EQ(failingLine(start + "part 2 type snare:1 wobble 2\n"), 3);
    EXPECT_EQ(failingLine(start + "part 2 wave \"../Init\"\n"), 3);  // outside "Waves"
    // 18 is just past the range: the test below has filter 17 accepted.
    EXPECT_EQ(failingLine(start + "part 2 type \"SAW\" filter 18\n"), 3);
    EXPECT_EQ(failingLine("pattern \"P\" length 2.5\n"), 1);
    EXPECT_EQ(failingLine(start + "  notes C2 H2\n"), 3);
    // A hold with no note before it to lengthen.
    EXPECT_EQ(failingLine(start + "  notes - C2\n"), 3);
    EXPECT_EQ(failingLine("\npattern \"Open\n"), 2);
    // A part before any pattern has been opened.
    EXPECT_EQ(failingLine("part 1 type kick:1\n"), 1);
}

TEST(FactorySourceReader, RepeatsShortRowsAndReadsChords) {
    // The first row fills four steps: a chord, a hold that makes it 2 steps long, a rest, and a
    // note on step 3. Two bars have 32 steps, so the row repeats 8 times and gives 16 notes, the
    // last on step 28 + 3 = 31.
    std::istringstream in(
        "pattern \"P\" length 2\n"
        "part 5 type \"SAW\"\n"
        "  notes C3+Eb3+G3! - . 60?  # a comment\n"
        "part 6 type \"SAW\" filter 17 mod 54\n"
        "  notes F#3\n");
    const std::vector<PatternSpec> bank = readPatternBank(in, "Bank.txt");
    ASSERT_EQ(bank.size(), 1u);
    const std::vector<StepSpec>& steps = bank[0].parts.at(0).steps;
    ASSERT_EQ(steps.size(), 16u);  // 2 notes a row of 4, over 2 bars
    // C3 is 48, Eb3 51 and G3 55; -1 marks the unused fourth voice.
    EXPECT_EQ(steps[0].notes, (std::array<int8_t, 4>{48, 51, 55, -1}));
    EXPECT_EQ(steps[0].length, 2.0);
    EXPECT_EQ(steps[0].velocity, 120);
    EXPECT_EQ(steps[1].step, 3);
    EXPECT_EQ(steps[15].step, 31);
    EXPECT_EQ(bank[0].parts.at(1).steps.at(0).notes[0], 54);  // '#' inside a word is a sharp
}

}  // namespace
}  // namespace tonvaro
