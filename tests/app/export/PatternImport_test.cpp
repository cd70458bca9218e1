#include <gtest/gtest.h>

#include "app/export/PatternImport.h"
#include "tests/app/engine/AppEngineFixture.h"

// "Import to New" writes into the new slot only once it is current.
namespace tonvaro {
namespace {

class PatternImportTest : public test::AppEngineTest {
protected:
    std::string sharedPattern() {
        app->partRecord(0).notes[5].on = true;
        app->partRecord(0).notes[5].vel = 77;
        EXPECT_TRUE(app->savePattern(0));
        const auto archive = app->exportPattern("Groove");
        EXPECT_TRUE(archive);
        const std::string copy = (root.path() / "Groove.pattern.vq48").string();
        std::filesystem::copy_file(*archive, copy);
        return copy;
    }
};

TEST_F(PatternImportTest, TheImportWaitsForTheSwitchToTheEmptySlot) {
    const std::string archive = sharedPattern();
    loadAndSwitch(*app, 3);
    ASSERT_TRUE(app->savePattern(3));
    const plist::Dictionary before = stored(3);

    // A panel that never gets to open the slot: the current pattern stays as it was.
    EXPECT_EQ(importPatternToNewSlot(*app, archive, [](int32_t) {}), 0);
    EXPECT_EQ(stored(3), before);
    EXPECT_EQ(app->patternNumber, 3);

    const int32_t empty = QBPatterns->getEmptyUserPreset(0);
    ASSERT_GE(empty, 0);
    EXPECT_EQ(importPatternToNewSlot(*app, archive), 1);
    EXPECT_EQ(app->patternNumber, empty) << "the first empty slot";
    EXPECT_EQ(stored(3), before);
    EXPECT_FALSE(QBPatterns->isEmptyUserPreset(empty));
}

}  // namespace
}  // namespace tonvaro
