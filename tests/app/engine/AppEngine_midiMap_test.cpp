/*
 * Takes an engine's controller map through the "MidiMapping" preferences entry and into the next
 * engine, and checks that a missing, short, mistyped or unreadable entry leaves the default map.
 * An engine loads the map while it is created, so the order in which a test writes preferences and
 * creates engines decides what each engine sees. Each test opens its own ScratchDataRoot before
 * anything else. The last test covers stepping between pattern codes around user pattern zero.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/engine/AppEngine.h"
#include "platform/files/DataFolders.h"
#include "platform/files/UserDefaults.h"
#include "platform/files/ScratchDataRoot.h"

// The app keeps its learned controller map in its preferences, apart from
// the plug-in's saved state.
namespace tonvaro {
namespace {

TEST(AppEngineMidiMap, ASavedMapIsRestoredByTheNextEngine) {
    files::ScratchDataRoot root;
    auto engine = QBDSP::create<AppEngine>();
    engine->midimap[20] = 1031;
    engine->midimaptypes[20] = 1;
    engine->saveMidiMapping();
    ASSERT_TRUE(std::filesystem::exists(files::dataRoot() / "Preferences.plist"));
    const plist::Data* stored = files::UserDefaults::standard().data("MidiMapping");
    ASSERT_TRUE(stored);
    // 128 controllers at two bytes each; 1031 is 0x0407, so losing either byte would show in the
    // checks below.
    EXPECT_EQ(stored->size(), 256u);

    // Learning that was not saved is discarded by reloading the stored map.
    engine->midimap[21] = 7;
    engine->loadMidiMapping();
    EXPECT_EQ(engine->midimap[21], 0);
    EXPECT_EQ(engine->midimap[20], 1031);

    auto next = QBDSP::create<AppEngine>();
    EXPECT_EQ(next->midimap[20], 1031);
    EXPECT_EQ(next->midimaptypes[20], 1);
}

TEST(AppEngineMidiMap, MissingShortOrForeignEntriesKeepTheDefaults) {
    struct Case {
        const char* what;
        plist::Value map;
    } cases[] = {
        {"missing", plist::Value()},
        {"short", plist::Value(plist::Data(100, 0xFF))},
        {"not data", plist::Value("text")},
    };
    for (const Case& c : cases) {
        files::ScratchDataRoot root;
        // Has to be created before the entries are stored, or it would read them as well and the
        // comparison would prove nothing.
        auto reference = QBDSP::create<AppEngine>();  // the default map
        files::UserDefaults& defaults = files::UserDefaults::standard();
        if (!c.map.isNone()) defaults.set("MidiMapping", c.map);
        defaults.set("MidiMappingTypes", plist::Data(256, 9));  // unknown kinds act as absolute
        defaults.synchronize();
        auto engine = QBDSP::create<AppEngine>();
        for (int cc = 0; cc < 128; ++cc) {
            EXPECT_EQ(engine->midimap[cc], reference->midimap[cc]) << c.what << " cc " << cc;
            EXPECT_EQ(engine->midimaptypes[cc], 0) << c.what << " cc " << cc;
        }
    }
}

TEST(AppEngineMidiMap, TheDamagedPreferencesFileReadsAsEmpty) {
    files::ScratchDataRoot root;
    std::filesystem::create_directories(files::dataRoot());
    // The temporary stream closes at the end of this statement, so the cut-off text is on disk
    // before the engine reads it.
    std::ofstream(files::dataRoot() / "Preferences.plist") << "<plist><dict><key>MidiMapping";
    auto engine = QBDSP::create<AppEngine>();
    EXPECT_EQ(engine->midimap[74], 12) << "the default map";
}

TEST(AppEnginePatternCodes, UserPatternZeroFollowsTheLastFactoryPattern) {
    files::ScratchDataRoot root;
    auto engine = QBDSP::create<AppEngine>();
    const int32_t last = AppEngine::prevPattern(0);
    // Going back from 0 wraps to a code between 16384 and 20479, and nextPattern must lead from
    // there to 0 again.
    EXPECT_EQ(last / 4096, 4);
    EXPECT_EQ(QBDSP::nextPattern(last), 0);
    EXPECT_EQ(AppEngine::prevPattern(5), 4);
}

}  // namespace
}  // namespace tonvaro
