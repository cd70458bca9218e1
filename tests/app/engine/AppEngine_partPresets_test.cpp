/*
 * Saves, overwrites and deletes user part presets and checks four things that have to stay in
 * step: the list in memory, presets.plist, the reference counts of the samples, and the flags that
 * tell the two plug-ins to reload. A save takes its part and name from the engine's curPart and
 * currentPartPresetName, and the code passed along picks the place. Failed operations must leave
 * the list, the file and the counts as they were.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/QBParameters.h"
#include "engine/store/PartPresetLists.h"
#include "tests/app/engine/AppEngineFixture.h"

namespace tonvaro {
namespace {

namespace fs = std::filesystem;
using plist::Array;
using plist::Dictionary;
using plist::Value;

// The low 16 bits of a code are a place in the list, and this value asks for a new entry instead.
// Bits above them carry the bank, as in 0x40000 for bank 4.
constexpr int32_t kNewPreset = 0xFFFF;

class UserPartPresetTest : public test::AppEngineTest {
protected:
    void SetUp() override {
        AppEngineTest::SetUp();
        // The list is static and outlives a test's engine, so it is emptied in memory and on disk
        // to give each test the same start.
        QBDSP::userPresetList = Array{};
        ASSERT_TRUE(PartPresetLists::writeUserPresets(QBDSP::userPresetList));
    }

    fs::path presetsFile() const { return productFolder() / "presets.plist"; }
    Value storedPresets() const { return plist::readFile(presetsFile()).value_or(Value{}); }
    static std::vector<std::string> listedNames() {
        std::vector<std::string> names;
        for (const Value& p : *QBDSP::userPresetList.array()) names.push_back(*p.find("NAME")->string());
        return names;
    }
    // The two plug-ins' preset flags as the options file holds them.
    std::pair<bool, bool> presetFlags() const {
        // Reads the file anew, so flags that were set in memory but not written don't count. A
        // flag is raised when its key is present, whatever its value; without a readable file both
        // are down.
        auto options = plist::readFile(productFolder() / "Options.plist");
        auto raised = [&](const char* key) { return options && options->find(key); };
        return {bool(raised("PRES_TO_AU")), bool(raised("PRES_TO_AU2"))};
    }
    // Called just before the operation under test, so that flags found raised afterwards must come
    // from it.
    void lowerPresetFlags() const {
        TAVFile::globalOptions().erase("PRES_TO_AU");
        TAVFile::globalOptions().erase("PRES_TO_AU2");
        TAVFile::synchronizeOptions();
    }
    // Waits for a render cycle after handing over the value, so that a save that follows finds it
    // in place.
    void setPart(int part, const char* key, float value) {
        app->safeSetParameter(partParamAddress(part, partParameterByKey(key)->number), value);
        waitForRenderCycle(*app);
    }
    std::optional<uint64_t> saveAs(int part, const std::string& name, int32_t code = kNewPreset) {
        app->curPart = part;
        app->currentPartPresetName = name;
        return app->savePartPreset(code);
    }
};

TEST_F(UserPartPresetTest, APresetHoldsTheSoundOnlyAndTellsBothPlugins) {
    one_cached_sample* sample = giveSample(*app, 2, "bass.wav");
    const int64_t referencesBefore = references(sample);
    // PAN, the note and the automation below are set away from their defaults so that their
    // absence from the preset means they are left out even when changed.
    setPart(2, "PAN", partParameterByKey("PAN")->min);  // hard left
    setPart(2, "FFQ", 0.3f);
    test::setNote(*app, 2, 5, 40);
    test::automate(*app, 2, partParamAddress(2, partParameterByKey("FFQ")->number), 3, 0.5f);
    lowerPresetFlags();

    const std::optional<uint64_t> id = saveAs(2, "Bass");
    ASSERT_TRUE(id);
    ASSERT_EQ(storedPresets(), QBDSP::userPresetList);
    const Dictionary& preset = *QBDSP::userPresetList.array()->at(0).dictionary();

    // These keys are no part parameters and are listed by hand; the parameters are added from the
    // engine's own table. A parameter added to that table is therefore expected in presets unless
    // its key also goes into patternOnly.
    std::set<std::string> expected{"NAME", "pid", "smp", "sfo", "Slices"};
    const std::set<std::string> patternOnly{"MUT", "MGR", "EGR", "GRO", "GRV", "GRT", "RNV", "MFX", "SND", "PAN",
                                            "LVL", "NTL", "SHF", "VEL", "VPD", "LST", "COL", "MCS", "MCR", "MCN"};
    for (const one_parameter& row : QBPartParameterList())
        if (!patternOnly.count(row.key)) expected.insert(row.key);
    std::set<std::string> keys;
    for (const auto& [key, value] : preset) keys.insert(key);
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(preset.at("NAME"), Value("Bass"));
    EXPECT_EQ(uint64_t(*preset.at("pid").integer()), *id);
    EXPECT_NEAR(*preset.at("FFQ").number(), 0.3, 1e-6);
    EXPECT_EQ(references(sample), referencesBefore + 1) << "the preset keeps its sample in the pool";
    EXPECT_EQ(presetFlags(), std::make_pair(true, true));

    const std::optional<uint64_t> again = saveAs(2, "Bass");
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *id) << "the host clock moved on";
}

TEST_F(UserPartPresetTest, PresetsAreAppendedOrOverwrittenAndKeptSortedByName) {
    for (const char* name : {"Mid", "Zeta", "Alpha"}) ASSERT_TRUE(saveAs(0, name));
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"Alpha", "Mid", "Zeta"}));

    // The place counts in the sorted list: in Alpha, Mid, Zeta number 2 is Zeta. The list is
    // sorted again after the overwrite, so a place found before a save may be stale after it.
    ASSERT_TRUE(saveAs(0, "Aaa", 2));  // overwrites "Zeta", which then sorts first
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"Aaa", "Alpha", "Mid"}));
    // 0x40000 is 4 << 16, so the bank is 4 while the low 16 bits still ask for a new entry. The
    // preset's id is expected to carry the same 4 from bit 48 up.
    ASSERT_TRUE(saveAs(0, "Beta", 0x40000 | kNewPreset));
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"Aaa", "Alpha", "Beta", "Mid"}));
    EXPECT_EQ(uint64_t(*QBDSP::userPresetList.array()->at(2).find("pid")->integer()) >> 48, 4u)
        << "the code's bank sits in the id's top bits";
    EXPECT_EQ(storedPresets(), QBDSP::userPresetList);
}

TEST_F(UserPartPresetTest, OverwritingOrDeletingAPresetReleasesItsSample) {
    // The two files differ in content, which gives the samples different hashes and lets their
    // counts move independently.
    one_cached_sample* oldSample = giveSample(*app, 1, "old.wav", {1, 2});
    one_cached_sample* newSample = giveSample(*app, 3, "new.wav", {3, 4});
    const int64_t oldBefore = references(oldSample), newBefore = references(newSample);
    ASSERT_TRUE(saveAs(1, "Kit"));
    ASSERT_EQ(references(oldSample), oldBefore + 1);

    // Replacing place 0 moves one reference from the old sample to the new one; a change in just
    // one of the counts would leak a sample or drop one still in use.
    ASSERT_TRUE(saveAs(3, "Kit", 0));
    EXPECT_EQ(references(oldSample), oldBefore) << "the replaced preset no longer holds it";
    EXPECT_EQ(references(newSample), newBefore + 1);

    // An older preset names its sample under "Sample".
    Array list = *QBDSP::userPresetList.array();
    list.push_back(Dictionary{{"NAME", "Old style"}, {"Sample", plist::Data(oldSample->hash.begin(), oldSample->hash.end())}});
    QBDSP::userPresetList = list;
    // The entry was put into the list without savePartPreset, so its reference is added by hand.
    // Otherwise deleting it would take the count one below oldBefore.
    app->sampleCache->referenceDiskSample(plist::Data(oldSample->hash.begin(), oldSample->hash.end()), +1);
    lowerPresetFlags();

    for (const auto& [name, sample, before] : {std::tuple{"Old style", oldSample, oldBefore},
                                                std::tuple{"Kit", newSample, newBefore}}) {
        SCOPED_TRACE(name);
        // The place is looked up in each round because a deletion moves the entries behind it.
        const auto names = listedNames();
        const auto index = int32_t(std::find(names.begin(), names.end(), name) - names.begin());
        app->currentPartPresetName = name;
        ASSERT_TRUE(app->deletePartPreset(index));
        EXPECT_EQ(references(sample), before);
        EXPECT_TRUE(app->currentPartPresetName.empty());
    }
    EXPECT_EQ(QBDSP::userPresetList, Value(Array{}));
    EXPECT_EQ(storedPresets(), Value(Array{}));
    EXPECT_EQ(presetFlags(), std::make_pair(true, true)) << "the plug-ins drop it too";

    // The list is empty by now, so places 0 and 5 don't exist; the last code is place 0 with bit
    // 24 set.
    for (int32_t refused : {0, 5, (1 << 24) | 0})
        EXPECT_FALSE(app->deletePartPreset(refused)) << refused;
}

TEST_F(UserPartPresetTest, AListThatCannotBeWrittenOrReadStaysAsItWas) {
    one_cached_sample* sample = giveSample(*app, 0, "kick.wav");
    ASSERT_TRUE(saveAs(0, "Kick"));
    const std::string stored = bytesOf(presetsFile());
    const Value list = QBDSP::userPresetList;
    const int64_t referencesBefore = references(sample);

    // The lambda gives back a single verdict, and the result is empty when the folder could not be
    // made unwritable for this user. The skip for that case stands at the very end so that the
    // damaged-file checks still run.
    auto result = withReadOnlyProductFolder([&] {
        return !saveAs(0, "Other") && !app->deletePartPreset(0) && QBDSP::userPresetList == list &&
               references(sample) == referencesBefore;
    });
    if (result) {
        EXPECT_TRUE(*result) << "both fail and change nothing";
        EXPECT_EQ(bytesOf(presetsFile()), stored);
    }

    // A stored list that cannot be read may be the user's only copy.
    const std::string damaged = stored.substr(0, stored.size() / 2);
    writeBytes(presetsFile(), damaged);
    // The list in memory is still intact here, so a refusal shows that the stored file is checked
    // before it is replaced.
    EXPECT_FALSE(saveAs(0, "Other"));
    EXPECT_FALSE(app->deletePartPreset(0));
    EXPECT_EQ(bytesOf(presetsFile()), damaged);
    EXPECT_EQ(references(sample), referencesBefore);
    if (!result) GTEST_SKIP() << "cannot drop root's privileges for the unwritable case";
}

}  // namespace
}  // namespace tonvaro
